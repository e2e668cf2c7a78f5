#pragma once

namespace VTCore {

/// Local push notifications. A desktop has no notification centre the game uses, so this
/// layer only logs what it would schedule or cancel.
class LocalPushNotification {
public:
    /// Paused: the reminders would be scheduled; resumed: they would be cancelled.
    void OnApplicationPause(bool paused);
};

} // namespace VTCore
