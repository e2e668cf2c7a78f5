#pragma once
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Fades and gates a whole UI subtree: alpha multiplies the colour alpha of every graphic below
/// (nested groups multiply), interactable=false makes every selectable below non-interactable,
/// blocksRaycasts=false lets pointer hits pass through every graphic below.
class CanvasGroup : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }

    /// Effect of every enabled group on `go` and its ancestors.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject* go);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

} // namespace engine
