#pragma once
#include "core/BaseBehaviour.h"
#include "engine/ui/BoundEvent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// Runs its content-bound calls whenever a body enters its trigger volume.
class ExecuteOnTrigger : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<ExecuteOnTrigger>& t);
    void OnTriggerEnter(engine::Collider* other) override;

    engine::BoundEvent& Events() { return m_events; }

private:
    engine::BoundEvent m_events;
};

} // namespace VTGameplay
