#include "engine/ui/UIElementList.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
void Walk(GameObject* go, const UIPlacement& parent, float alpha, bool blocks, bool isRoot,
          std::vector<UIElement>& out) {
    if (!go->activeSelf() || go->IsDestroying()) return;
    UIPlacement placement = parent;
    if (auto* rt = go->GetComponent<RectTransform>()) placement = isRoot ? rt->placement() : rt->PlaceIn(parent);
    for (auto& c : go->components()) {
        auto* group = dynamic_cast<CanvasGroup*>(c.get());
        if (!group || !group->enabled() || group->IsDestroying()) continue;
        alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
        blocks = blocks && group->blocksRaycasts();
    }
    for (auto& c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || g->IsDestroying()) continue;
        out.push_back({g, placement, alpha, blocks});
    }
    // Nothing here changes the hierarchy; an index loop over the live list stays safe if it did,
    // without copying every node's children every frame.
    const std::vector<Transform*>& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i) Walk(children[i]->gameObject(), placement, alpha, blocks, false, out);
}
} // namespace

void UIElementList::Collect(std::vector<UIElement>& out) {
    out.clear();
    for (Canvas* canvas : Canvas::ActiveRootCanvases()) {
        // Groups above the root canvas (on non-UI parents) still apply.
        CanvasGroup::Effect above = CanvasGroup::EffectOn(
            canvas->transform()->parent() ? canvas->transform()->parent()->gameObject() : nullptr);
        Walk(canvas->gameObject(), UIPlacement{}, above.alpha, above.blocksRaycasts, true, out);
    }
}

} // namespace engine
