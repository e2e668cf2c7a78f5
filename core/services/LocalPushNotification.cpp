/*
 * Only logs on pause and resume; it keeps no state, so repeated calls simply log again.
 */
#include "core/services/LocalPushNotification.h"

#include "engine/runtime/Log.h"

namespace VTCore {

void LocalPushNotification::OnApplicationPause(bool paused) {
    engine::Debug::Log(paused ? "LocalPushNotification: would schedule the come-back reminders"
                              : "LocalPushNotification: would cancel the pending reminders");
}

} // namespace VTCore
