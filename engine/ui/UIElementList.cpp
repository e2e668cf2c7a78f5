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
    // One pass over the components, each cast once as far as it needs (a component is at most
    // one of a rect, a graphic or a group): this runs for every node at every hit test. The
    // graphics take the node's placement and the groups' effect once the pass is done.
    const size_t first = out.size();
    RectTransform* rt = nullptr;
    for (auto& c : go->components()) {
        Component* component = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(component)) {
            if (!rt && !r->IsDestroying()) rt = r;
            continue;
        }
        if (auto* g = dynamic_cast<Graphic*>(component)) {
            if (g->enabled() && !g->IsDestroying()) out.push_back({g, UIPlacement{}, 1.0f, true});
            continue;
        }
        auto* group = dynamic_cast<CanvasGroup*>(component);
        if (!group || !group->enabled() || group->IsDestroying()) continue;
        alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
        blocks = blocks && group->blocksRaycasts();
    }
    UIPlacement placement = parent;
    if (rt) placement = isRoot ? rt->placement() : rt->PlaceIn(parent);
    for (size_t i = first; i < out.size(); ++i) {
        out[i].placement = placement;
        out[i].alpha = alpha;
        out[i].blocksRaycasts = blocks;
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
