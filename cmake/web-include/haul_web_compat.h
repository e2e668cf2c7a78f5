// Included ahead of every C++ source of the web build: what the web toolchain's C++ library
// (emscripten 3.1.6) lacks from C++20 and the sources use.
#pragma once
#ifdef __cplusplus
#include <atomic>
#include <memory>

#ifndef __cpp_lib_atomic_shared_ptr
namespace std {
// std::atomic<std::shared_ptr<T>> over the C++11 atomic shared_ptr functions.
template <class T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;
    // The default state is an empty pointer, so a load before any store returns null.
    atomic() noexcept = default;
    atomic(shared_ptr<T> v) noexcept : m_value(std::move(v)) {}
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;
    // Assignment goes through store, so it is atomic, unlike construction, which is a plain
    // initialisation and must finish before other threads can see the object.
    void operator=(shared_ptr<T> v) noexcept { store(std::move(v)); }
    operator shared_ptr<T>() const noexcept { return load(); }

    bool is_lock_free() const noexcept { return std::atomic_is_lock_free(&m_value); }
    // The order argument exists only to match the standard signature; the free function called
    // here is sequentially consistent, whatever order the caller names.
    shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept { return std::atomic_load(&m_value); }
    void store(shared_ptr<T> v, memory_order = memory_order_seq_cst) noexcept {
        std::atomic_store(&m_value, std::move(v));
    }
    shared_ptr<T> exchange(shared_ptr<T> v, memory_order = memory_order_seq_cst) noexcept {
        return std::atomic_exchange(&m_value, std::move(v));
    }
    // On failure `expected` is overwritten with the pointer currently held, so a retry loop can
    // recompute from it without another load. The weak form may also fail when the two match, so
    // it belongs in a loop.
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order = memory_order_seq_cst) noexcept {
        return std::atomic_compare_exchange_weak(&m_value, &expected, std::move(desired));
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                                 memory_order = memory_order_seq_cst) noexcept {
        return std::atomic_compare_exchange_strong(&m_value, &expected, std::move(desired));
    }

private:
    // Every access after construction must go through the std::atomic_* functions; one plain read
    // or write of this member would race with them.
    shared_ptr<T> m_value;
};
} // namespace std
#endif

#ifndef __cpp_lib_to_chars
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
namespace std {
namespace haul_compat {
// Declared without a general definition: only float and double are specialised, so another type
// fails to link instead of being silently rounded through one of them.
template <class T>
T Parse(const char* text, char** end);
template <>
inline float Parse<float>(const char* text, char** end) {
    return std::strtof(text, end);
}
template <>
inline double Parse<double>(const char* text, char** end) {
    return std::strtod(text, end);
}

// from_chars for floating point: the C library's correctly rounded strtof / strtod, with
// from_chars' own grammar (no leading space or '+', no hexadecimal without being asked).
template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtof and strtod would skip leading space and accept a plus sign, so both are refused here
    // first. The check comes after the optional minus, so "-+1" and "- 1" are refused too.
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p))) return {first, errc::invalid_argument};
    // "0x1p3" reads as the 0 before the x.
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    // The range need not end in a zero byte, which the C functions require, so it is copied. For
    // "-0x1" the copy is "-0", and the result pointer stops at the x.
    std::string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    // errno is cleared because a successful strtod leaves an old ERANGE in place.
    errno = 0;
    T v = Parse<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    // The copy starts at `first`, so the length consumed in it is also the offset in the caller's
    // range.
    const char* stop = first + (end - text.c_str());
    // ERANGE alone is not enough: a tiny subnormal result may set it and is still kept. Only
    // overflow to infinity ("1e999") or underflow to zero is an error, and `value` then stays
    // untouched.
    if (errno == ERANGE && (std::isinf(v) || v == T(0))) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc()};
}

// Shortest round-trip to_chars, fixed or scientific, whichever is shorter (fixed on a tie),
// as the standard's plain overload writes it.
template <class T>
to_chars_result ToChars(char* first, char* last, T value) {
    std::string out;
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // is written "-0". NaN replaces the whole text and so loses its sign.
    if (std::signbit(value)) out += '-';
    T a = std::fabs(value);
    if (std::isnan(value))
        out = "nan";
    else if (std::isinf(a))
        out += "inf";
    else if (a == T(0))
        out += '0';
    else {
        // Large enough for the longest "%.0f" below: the greatest double has 309 digits before the
        // point.
        char buf[400];
        int precision = 0;
        // Tries one more digit each time until the text parses back to the same T. Parsing as T
        // matters: 0.1f stops at "1e-01", though as a double it would need many more digits.
        for (; precision < 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(a));
            if (Parse<T>(buf, nullptr) == a) break;
        }
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(a));
        // The significant digits without the point, and the decimal exponent of the first one: 1.5
        // gives "15" and 0, 0.00012 gives "12" and -4.
        std::string digits;
        const char* c = buf;
        for (; *c && *c != 'e'; ++c)
            if (*c != '.') digits += *c;
        int exp = std::atoi(c + 1);
        const int n = static_cast<int>(digits.size());
        // The exponent has a sign and at least two digits, so 5 becomes "e+05" and 123 becomes
        // "e+123".
        std::string sci = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "e" + (exp < 0 ? "-" : "+") +
                          (std::abs(exp) < 10 ? "0" : "") + std::to_string(std::abs(exp));
        std::string fixed;
        if (exp >= n - 1) {
            // An integer: its exact digits, as long as the shortest form would be.
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(a));
            fixed = buf;
        } else if (exp >= 0) {
            fixed = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
        } else {
            // For 0.00012 this puts three zeros before "12". Both "0.00012" and "1.2e-04" have 7
            // characters, so fixed wins the tie; 0.0001 goes the other way, as "1e-04" is shorter.
            fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
        }
        out += fixed.size() <= sci.size() ? fixed : sci;
    }
    // Nothing is written unless the whole text fits, and no terminating zero is added; the caller
    // takes the end from the returned pointer.
    if (static_cast<size_t>(last - first) < out.size()) return {last, errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), errc()};
}
} // namespace haul_compat

// A separate float overload keeps the parse in strtof, which rounds once; going through double
// could round twice.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return haul_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return haul_compat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return haul_compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return haul_compat::ToChars(first, last, value);
}
} // namespace std
#endif
#endif
