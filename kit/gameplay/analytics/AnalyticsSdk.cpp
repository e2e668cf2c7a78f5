/*
 * Makes analytics start-up a one-time step guarded by a shared flag, which the registered reset
 * clears for tests.
 */
#include "kit/gameplay/analytics/AnalyticsSdk.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/ResetRegistry.h"

namespace VTGameplay {
namespace {
// Built during static initialisation with the address of ResetForTests, so no caller has to add
// the entry.
const engine::ResetRegistry::Entry kReset{&AnalyticsSdk::ResetForTests};
} // namespace

void AnalyticsSdk::Initialize() {
    if (s_initialized) return;
    s_initialized = true;
    engine::Debug::Log("Analytics: initialised (local layer, no events are sent)");
}

} // namespace VTGameplay
