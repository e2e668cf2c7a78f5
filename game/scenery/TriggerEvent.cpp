/*
 * Passes a trigger entry on to the bound event after a layer check, which comes first so that a
 * collider on another layer cannot use up the single shot.
 */
#include "game/scenery/TriggerEvent.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

void TriggerEvent::Reflect(engine::TypeBuilder<TriggerEvent>& t) {
    t.Field("m_onEnter", &TriggerEvent::m_onEnter)
        .Field("m_layers", &TriggerEvent::m_layers)
        .Field("m_once", &TriggerEvent::m_once);
}

void TriggerEvent::OnTriggerEnter(engine::Collider* other) {
    if (!other || !m_layers.Contains(other->gameObject()->layer())) return;
    if (m_once && m_fired) return;
    // Set before the call, so an entry raised by the event's own handlers already finds it.
    m_fired = true;
    m_onEnter.Invoke();
}
