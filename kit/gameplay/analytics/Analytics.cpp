/*
 * Awake sets the frame rate and starts the social SDK, whose completion callback reports the
 * activation; Start then brings up analytics. Returning from a pause reuses that same callback.
 */
#include "kit/gameplay/analytics/Analytics.h"

#include "engine/runtime/Application.h"
#include "kit/gameplay/analytics/AnalyticsSdk.h"
#include "kit/gameplay/analytics/SocialSdk.h"

namespace VTGameplay {

void Analytics::Awake() {
    engine::Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    SocialSdk::Init(&Analytics::OnSocialInitialised);
}

void Analytics::Start() { AnalyticsSdk::Initialize(); }

void Analytics::OnApplicationPause(bool paused) {
    if (!paused) OnSocialInitialised();
}

// The check matters on the resume path: an unpause that arrives before Init must not count as an
// activation.
void Analytics::OnSocialInitialised() {
    if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
}

} // namespace VTGameplay
