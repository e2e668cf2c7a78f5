/*
 * Keeps the initialised flag and activation count behind a one-time Init, and registers a reset
 * that clears both.
 */
#include "kit/gameplay/analytics/SocialSdk.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/ResetRegistry.h"

namespace VTGameplay {
namespace {
const engine::ResetRegistry::Entry kReset{&SocialSdk::ResetForTests};
} // namespace

void SocialSdk::Init(const std::function<void()>& onInitComplete) {
    if (!s_initialized) {
        s_initialized = true;
        engine::Debug::Log("Social SDK: initialised (local layer, nothing is sent)");
    }
    // Outside the guard, so a repeated Init still calls its callback. The flag is already true
    // here, so IsInitialized() holds inside the callback.
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    ++s_activations;
    engine::Debug::Log("Social SDK: app activation");
}

} // namespace VTGameplay
