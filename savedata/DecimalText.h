#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VTCore::SaveData {

/// Longs kept as decimal text (saved money, times in milliseconds).
class DecimalText {
public:
    /// A signed 64-bit decimal: optional surrounding spaces, an optional "+" or "-", then
    /// digits. Nothing for anything else, including values outside the 64-bit range.
    static std::optional<int64_t> ParseLong(std::string_view text);
    static std::string FromLong(int64_t value) { return std::to_string(value); }
};

} // namespace VTCore::SaveData
