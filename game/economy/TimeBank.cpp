/*
 * Turns time away into a payout without integer overflow. TimeAway measures the gap, Deposit adds
 * it to the bank, PayableMinutes applies the limits and rounds down to whole minutes, and Amount
 * prices them. The functions here keep no state; results too large for their type stop at its
 * limits.
 */
#include "game/economy/TimeBank.h"

#include <cstdint>
#include <limits>

namespace {
constexpr int64_t LONG_MAX_VALUE = std::numeric_limits<int64_t>::max();
constexpr int64_t LONG_MIN_VALUE = std::numeric_limits<int64_t>::min();

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    // A sum overflows only when both operands share a sign, so b alone tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? LONG_MAX_VALUE : LONG_MIN_VALUE;
    return out;
}
} // namespace

int64_t TimeBank::TimeAway(int64_t now, int64_t last) {
    // A last time of 0 counts as none recorded; otherwise the whole clock value would pass for
    // time away.
    if (last == 0) return 0;
    int64_t out = 0;
    if (__builtin_sub_overflow(now, last, &out)) return last < 0 ? LONG_MAX_VALUE : LONG_MIN_VALUE;
    return out;
}

int64_t TimeBank::Deposit(int64_t bank, int64_t timeAway) {
    if (timeAway < 1) return bank;
    // A bank below zero can only come from a damaged store; it must not swallow real time away.
    return SaturatingAdd(bank < 0 ? 0 : bank, timeAway);
}

int64_t TimeBank::PayableMinutes(int64_t bank, int64_t minTimeAway, int64_t maxTimeAway) {
    if (bank < 1 || bank <= minTimeAway) return 0;
    if (bank > maxTimeAway) bank = maxTimeAway;
    if (bank < MILLIS_PER_MINUTE) return 0;
    return bank / MILLIS_PER_MINUTE;
}

int32_t TimeBank::Amount(int64_t minutes, int32_t earningsPerMinute) {
    int64_t product = 0;
    // Neither factor can be 0 on overflow, so matching signs mean the true product is positive.
    if (__builtin_mul_overflow(minutes, static_cast<int64_t>(earningsPerMinute), &product))
        return (minutes > 0) == (earningsPerMinute > 0) ? std::numeric_limits<int32_t>::max()
                                                        : std::numeric_limits<int32_t>::min();
    if (product > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (product < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}
