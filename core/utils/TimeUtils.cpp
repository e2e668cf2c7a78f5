/*
 * Takes the time from a replaceable clock function held in one function-local static, and falls
 * back to the system clock whenever that function is empty.
 */
#include "core/utils/TimeUtils.h"

#include <chrono>
#include <utility>

namespace VTCore::Utils {
namespace {
std::function<int64_t()>& Clock() {
    static std::function<int64_t()> clock;
    return clock;
}
} // namespace

int64_t TimeUtils::GetEpochTimeMills() {
    if (auto& c = Clock()) return c();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void TimeUtils::SetClockForTests(std::function<int64_t()> clock) { Clock() = std::move(clock); }

} // namespace VTCore::Utils
