#pragma once
#include <functional>

namespace VTGameplay {

/// The social-network SDK as this build carries it: a local layer that logs what the phone's
/// SDK would do. Initialising completes at once and calls the completion callback.
class SocialSdk {
public:
    SocialSdk() = delete;

    static void Init(const std::function<void()>& onInitComplete);
    static bool IsInitialized() { return s_initialized; }
    /// Reports an app activation (a launch or a return to the app).
    static void ActivateApp();
    static int ActivationCount() { return s_activations; }
    /// Test support: back to not initialised.
    static void ResetForTests() {
        s_initialized = false;
        s_activations = 0;
    }

private:
    static inline bool s_initialized = false;
    static inline int s_activations = 0;
};

} // namespace VTGameplay
