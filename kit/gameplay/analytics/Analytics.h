#pragma once
#include "core/BaseBehaviour.h"

namespace VTGameplay {

/// Start-up component: caps the frame rate at 60, starts the social-network SDK (reporting an
/// app activation once it is up and on every return from a pause) and, when it first runs,
/// the analytics SDK.
class Analytics : public VTCore::BaseBehaviour {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    static void OnSocialInitialised();
};

} // namespace VTGameplay
