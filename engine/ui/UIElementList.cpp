#include "engine/ui/UIElementList.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

enum class Kind { OTHER, RECT, GRAPHIC, GROUP };

/// Which of the walk's kinds a component is, by its dynamic type: a failed dynamic_cast costs
/// a walk of the class tree, and most components on a UI node (buttons, scripts) are none of
/// them. The answer is the casts' own, worked out once per type.
Kind KindOf(const Component* c) {
    thread_local std::vector<std::pair<const std::type_info*, Kind>> known;
    const std::type_info& type = typeid(*c);
    for (const auto& [t, kind] : known)
        if (*t == type) return kind;
    Kind kind = dynamic_cast<const RectTransform*>(c) ? Kind::RECT
                : dynamic_cast<const Graphic*>(c)     ? Kind::GRAPHIC
                : dynamic_cast<const CanvasGroup*>(c) ? Kind::GROUP
                                                      : Kind::OTHER;
    known.emplace_back(&type, kind);
    return kind;
}

void Walk(GameObject* go, const UIPlacement& parent, float alpha, bool blocks, bool isRoot,
          std::vector<UIElement>& out) {
    if (!go->activeSelf() || go->IsDestroying()) return;
    // One pass over the components (a component is at most one of a rect, a graphic or a
    // group): this runs for every node at every hit test. The graphics take the node's
    // placement and the groups' effect once the pass is done.
    const size_t first = out.size();
    RectTransform* rt = nullptr;
    for (auto& c : go->components()) {
        Component* component = c.get();
        switch (KindOf(component)) {
        case Kind::OTHER: break;
        case Kind::RECT:
            if (!rt && !component->IsDestroying()) rt = dynamic_cast<RectTransform*>(component);
            break;
        case Kind::GRAPHIC: {
            auto* g = dynamic_cast<Graphic*>(component);
            if (g->enabled() && !g->IsDestroying()) out.push_back({g, UIPlacement{}, 1.0f, true});
            break;
        }
        case Kind::GROUP: {
            auto* group = dynamic_cast<CanvasGroup*>(component);
            if (!group->enabled() || group->IsDestroying()) break;
            alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
            blocks = blocks && group->blocksRaycasts();
            break;
        }
        }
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
