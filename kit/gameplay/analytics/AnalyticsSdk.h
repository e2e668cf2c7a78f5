#pragma once

namespace VTGameplay {

/// The analytics SDK as this build carries it: a local layer that logs what the phone's SDK
/// would do and sends nothing anywhere.
class AnalyticsSdk {
public:
    AnalyticsSdk() = delete;

    static void Initialize();
    static bool IsInitialized() { return s_initialized; }
    /// Test support: back to not initialised.
    static void ResetForTests() { s_initialized = false; }

private:
    static inline bool s_initialized = false;
};

} // namespace VTGameplay
