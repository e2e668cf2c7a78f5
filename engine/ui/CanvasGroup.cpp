/*
 * Works out the combined effect of nested groups by walking from an object to the root on each
 * call, so a changed group counts from the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("m_alpha", &CanvasGroup::m_alpha)
        .Field("m_interactable", &CanvasGroup::m_interactable)
        .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts);
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject* go) {
    Effect e;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Each alpha is clamped before multiplying, so a group set to 2.0 counts as 1.0 and
            // cannot cancel a parent's 0.5.
            e.alpha *= std::clamp(g->m_alpha, 0.0f, 1.0f);
            e.interactable = e.interactable && g->m_interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->m_blocksRaycasts;
        }
    }
    return e;
}

} // namespace engine
