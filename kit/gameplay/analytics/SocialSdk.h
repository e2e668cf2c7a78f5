#pragma once
#include <functional>

namespace VTGameplay {

/// The social-network SDK as this build carries it: a local layer that logs what the phone's
/// SDK would do. Initialising completes at once and calls the completion callback.
class SocialSdk {
public:
    SocialSdk() = delete;

    static void Init(const std::function<void()>& onInitComplete);
    static bool IsInitialized();
    /// Reports an app activation (a launch or a return to the app).
    static void ActivateApp();
    static int ActivationCount();
    /// Test support: back to not initialised (as a new run's context starts).
    static void ResetForTests();
};

} // namespace VTGameplay
