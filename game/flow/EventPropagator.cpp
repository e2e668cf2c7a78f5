/*
 * Exposes the event and its trigger, so scene data can fill and call them.
 */
#include "game/flow/EventPropagator.h"

#include "engine/assets/FieldCodec.h"

void EventPropagator::Reflect(engine::TypeBuilder<EventPropagator>& t) {
    t.Field("m_event", &EventPropagator::m_event).Method("PropagateEvent", &EventPropagator::PropagateEvent);
}
