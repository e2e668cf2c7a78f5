/*
 * Holds a started flag and an activation count in the current run's context; the calls only read
 * or change these two values and log.
 */
#include "kit/gameplay/analytics/SocialSdk.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/RunContext.h"

namespace VTGameplay {
namespace {
// What this run has told the SDK.
struct SocialState {
    bool initialized = false;
    int activations = 0;
};
SocialState& S() { return engine::RunContext::Current().Get<SocialState>(); }
} // namespace

bool SocialSdk::IsInitialized() { return S().initialized; }
int SocialSdk::ActivationCount() { return S().activations; }
void SocialSdk::ResetForTests() { S() = SocialState{}; }

void SocialSdk::Init(const std::function<void()>& onInitComplete) {
    if (!S().initialized) {
        S().initialized = true;
        engine::Debug::Log("Social SDK: initialised (local layer, nothing is sent)");
    }
    // Outside the check, so a repeated Init still gets its callback, before Init returns; an empty
    // function is skipped because calling it would throw.
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    ++S().activations;
    engine::Debug::Log("Social SDK: app activation");
}

} // namespace VTGameplay
