#pragma once
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace engine {

/// A whole decimal or floating-point number written as text, with surrounding spaces and a
/// leading '+' allowed: "12345", " 7.0 ", "+3". Nothing for anything else, NaN and infinity
/// included. Stored values kept in another form than their type are read back with it.
inline std::optional<double> ParseNumberText(std::string_view text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    const size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace engine
