#pragma once
#include <functional>

namespace VTCore {

/// Network settings. The game plays offline, so play is always allowed and the airplane-mode
/// query (a phone setting) reads false.
class NetworkSettingsManager {
public:
    /// Whether the game may start; true. `closeCallback` is not called (no dialog is shown).
    bool CheckCanPlay(const std::function<void()>& closeCallback = {}) const;
    bool IsInAirplaneMode() const { return false; }
};

} // namespace VTCore
