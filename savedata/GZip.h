#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VTCore::SaveData {

/// GZip (RFC 1952) through zlib.
class GZip {
public:
    /// One gzip member of `bytes`; nothing only when zlib itself fails.
    static std::optional<std::string> Compress(std::string_view bytes);
    /// Inflates every gzip member of `data` (concatenated members are one stream, as gzip -d
    /// reads them). Fails on data that is not gzip, is truncated, fails its CRC or length
    /// check, or would inflate to more than `maxOutputBytes`; `error` then says which.
    static std::optional<std::string> Decompress(std::string_view data, size_t maxOutputBytes,
                                                 std::string* error = nullptr);
};

} // namespace VTCore::SaveData
