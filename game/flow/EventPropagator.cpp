#include "game/flow/EventPropagator.h"

void EventPropagator::Reflect(engine::TypeBuilder<EventPropagator>& /*t*/) {}

void EventPropagator::PropagateEvent() {}
