#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// Fires an event configured in the scene data when PropagateEvent is called (by animation or
/// other scene-configured events).
class EventPropagator : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<EventPropagator>& t);

    void PropagateEvent();
};
