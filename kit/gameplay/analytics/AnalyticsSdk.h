#pragma once

namespace VTGameplay {

/// The analytics SDK as this build carries it: a local layer that logs what the phone's SDK
/// would do and sends nothing anywhere.
class AnalyticsSdk {
public:
    AnalyticsSdk() = delete;

    static void Initialize();
    static bool IsInitialized();
    /// Test support: back to not initialised (as a new run's context starts).
    static void ResetForTests();
};

} // namespace VTGameplay
