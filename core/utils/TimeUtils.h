#pragma once
#include <cstdint>
#include <functional>

namespace VTCore::Utils {

/// Wall-clock time for saved time stamps.
class TimeUtils {
public:
    /// Milliseconds since the Unix epoch (UTC).
    static int64_t GetEpochTimeMills();
    /// Replaces the clock (tests and deterministic tools); an empty function restores the system clock.
    static void SetClockForTests(std::function<int64_t()> clock);
};

} // namespace VTCore::Utils
