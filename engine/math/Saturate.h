#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Saturate {

// Arithmetic that stops at the ends of its type instead of wrapping round (or, for a float
// converted to an integer, instead of being undefined): saved numbers may be as large as a
// damaged or edited store makes them.

/// Truncation toward zero, clamped to the type's range; NaN is 0.
template <class Int>
Int Truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}
inline int32_t ToInt32(double v) { return Truncate<int32_t>(v); }
inline int64_t ToInt64(double v) { return Truncate<int64_t>(v); }

template <class Int>
Int Add(Int a, Int b) {
    Int out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}
template <class Int>
Int Sub(Int a, Int b) {
    Int out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

} // namespace engine::Saturate
