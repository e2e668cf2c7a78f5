#pragma once
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// Switches its firework objects on, in list order, when the fireworks event is sent.
class Fireworks : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Fireworks>& t);

    void Awake() override;
    void OnDestroy() override;

    std::vector<engine::Ref<engine::GameObject>> m_fireworks;

private:
    void OnFireworks();
};
