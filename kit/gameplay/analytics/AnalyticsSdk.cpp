/*
 * Keeps one flag in the current run's context, so the first Initialize of a run logs a line and
 * later calls return without doing anything.
 */
#include "kit/gameplay/analytics/AnalyticsSdk.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/RunContext.h"

namespace VTGameplay {
namespace {
// Initialised once per run.
struct AnalyticsState {
    bool initialized = false;
};
AnalyticsState& S() { return engine::RunContext::Current().Get<AnalyticsState>(); }
} // namespace

bool AnalyticsSdk::IsInitialized() { return S().initialized; }
// Overwrites the state in place, so the next Initialize logs again.
void AnalyticsSdk::ResetForTests() { S() = AnalyticsState{}; }

void AnalyticsSdk::Initialize() {
    if (S().initialized) return;
    S().initialized = true;
    engine::Debug::Log("Analytics: initialised (local layer, no events are sent)");
}

} // namespace VTGameplay
