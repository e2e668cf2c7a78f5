#pragma once
#include <cstdint>

/// The arithmetic of offline earnings, on its own so that every edge can be checked without a
/// game. Times are milliseconds; wall-clock times are milliseconds since the Unix epoch.
///
/// Saved values may be anything a corrupted store or a changed phone clock leaves behind, so
/// every step saturates instead of overflowing: the worst a bad value can do is pay the capped
/// maximum once.
class TimeBank {
public:
    static constexpr int64_t MILLIS_PER_MINUTE = 60000;

    /// Time away from the last pause stamp to now: 0 without a stamp (`last` 0), and 0 or less
    /// when the clock went back past the stamp.
    static int64_t TimeAway(int64_t now, int64_t last);
    /// The bank plus newly measured time (none when `timeAway` is below 1), held at the top of
    /// the range; a negative (damaged) bank counts as empty.
    static int64_t Deposit(int64_t bank, int64_t timeAway);
    /// Whole minutes to pay for `bank`: 0 unless the bank is above `minTimeAway` (exclusive)
    /// and, after capping at `maxTimeAway`, at least one minute.
    static int64_t PayableMinutes(int64_t bank, int64_t minTimeAway, int64_t maxTimeAway);
    /// minutes x per-minute earnings, held inside the 32-bit range the pop-up shows.
    static int32_t Amount(int64_t minutes, int32_t earningsPerMinute);
};
