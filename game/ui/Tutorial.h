#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

/// The first-play prompts: switches the touch, keep-holding and release prompts on and off in
/// answer to the train tutorial's four gameplay events. A show event switches on only its own
/// prompt; the clear event switches all three off. Events sent before it first runs are not
/// seen; it stops listening when destroyed.
class Tutorial : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Tutorial>& t);

    void Start() override;
    void OnDestroy() override;

    void ShowTouchToTurn();
    void ShowKeepHolding();
    void ShowReleaseNow();
    void ClearAll();

private:
    void Unsubscribe();

    engine::Ref<engine::GameObject> m_touchToTurn;
    engine::Ref<engine::GameObject> m_keepHolding;
    engine::Ref<engine::GameObject> m_releaseNow;
    bool m_subscribed = false;
};
