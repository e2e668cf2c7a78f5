#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// The finishing line's firework switch; StartFireworks is called by events set up in scene data.
class FinishingLine : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<FinishingLine>& t);

    void StartFireworks();

    engine::Ref<engine::GameObject> m_fireworks;
};
