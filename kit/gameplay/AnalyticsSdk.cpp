/*
 * Marks analytics as started on the first call and logs that once; later calls return at the flag.
 */
#include "kit/gameplay/AnalyticsSdk.h"

#include "engine/runtime/Log.h"

namespace VTGameplay {

void AnalyticsSdk::Initialize() {
    if (s_initialized) return;
    s_initialized = true;
    engine::Debug::Log("Analytics: initialised (local layer, no events are sent)");
}

} // namespace VTGameplay
