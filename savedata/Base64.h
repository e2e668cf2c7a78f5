#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace VTCore::SaveData {

/// Base64 with the standard alphabet and "=" padding (RFC 4648 section 4).
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    /// Whitespace between characters is skipped. Anything else outside the alphabet, a length
    /// that is not a multiple of four, or padding before the end fails; `error` then says what
    /// and at which offset of `text`.
    static std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);
};

} // namespace VTCore::SaveData
