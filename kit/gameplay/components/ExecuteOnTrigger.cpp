/*
 * Forwards a trigger entry to the bound event; the collider is ignored, so the calls cannot tell
 * bodies apart.
 */
#include "kit/gameplay/components/ExecuteOnTrigger.h"

#include "engine/assets/TypeRegistry.h"

namespace VTGameplay {

void ExecuteOnTrigger::Reflect(engine::TypeBuilder<ExecuteOnTrigger>& t) {
    t.Field("m_events", &ExecuteOnTrigger::m_events);
}

void ExecuteOnTrigger::OnTriggerEnter(engine::Collider* /*other*/) { m_events.Invoke(); }

} // namespace VTGameplay
