#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMaskValue.h"
#include "engine/ui/BoundEvent.h"

namespace engine {
class Collider;
}

/// Fires an event set up in the scene data when a collider of one of m_layers enters a trigger
/// collider on this object (once, when m_once holds). The finishing line uses it to start its
/// fireworks as the truck drives through.
class TriggerEvent : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TriggerEvent>& t);

    void OnTriggerEnter(engine::Collider* other) override;
    bool HasFired() const { return m_fired; }

private:
    engine::BoundEvent m_onEnter;
    engine::LayerMaskValue m_layers{engine::Layers::ALL_LAYERS};
    bool m_once = true;
    bool m_fired = false;
};
