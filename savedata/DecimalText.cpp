/*
 * Reads a whole text as a signed 64-bit decimal, after trimming spaces and one leading plus sign.
 */
#include "savedata/DecimalText.h"

#include <charconv>

namespace VTCore::SaveData {

std::optional<int64_t> DecimalText::ParseLong(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes "-" but not "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: `ec` reports overflow or no digits, while `ptr` catches leftovers,
    // as in "12a", where parsing stops after 12 without an error.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace VTCore::SaveData
