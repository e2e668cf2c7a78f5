#pragma once
#include <vector>

namespace engine {

/// The device's own vibration motor, as a phone's browser offers it (the page's
/// navigator.vibrate). Desktops and browsers without it (iOS Safari) have none.
class Vibration {
public:
    /// Whether the device can be asked to vibrate at all.
    static bool Available();
    /// Vibrates for the first entry's milliseconds, pauses for the second's, vibrates for the
    /// third's and so on; replaces a pattern still running. False when it was not played.
    static bool Play(const std::vector<int>& pattern);
};

} // namespace engine
