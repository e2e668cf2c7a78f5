#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/ui/BoundEvent.h"

/// Fires an event whose calls are set up in the scene data, when PropagateEvent is called (by
/// animation or other scene-configured events).
class EventPropagator : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<EventPropagator>& t);

    void PropagateEvent() { m_event.Invoke(); }

    engine::BoundEvent m_event;
};
