/*
 * Keeps a list of enabled canvases and answers questions about canvas nesting, scale and size.
 * OnEnable and OnDisable maintain the list, and ActiveRootCanvases filters and sorts it afresh on
 * each call. Scale is taken from the top-most canvas, found by walking up the parents, so nested
 * canvases share one factor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/platform/Display.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct Registered {
    Ref<Canvas> canvas;
    // Taken anew at each enable, so a canvas that is disabled and enabled again moves behind
    // others of equal sorting order, and so draws on top of them.
    uint64_t serial;
};
// Weak entries: a canvas torn down without OnDisable (Runtime::Clear) reads as absent.
std::vector<Registered>& Registry() {
    static std::vector<Registered> s_canvases;
    return s_canvases;
}
uint64_t s_nextSerial = 1;
} // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.Field("m_sortingOrder", &Canvas::m_sortingOrder); }

void Canvas::Awake() { RequireRectTransform(gameObject()); }

void Canvas::OnEnable() { Registry().push_back({Ref<Canvas>(this), s_nextSerial++}); }

void Canvas::OnDisable() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(),
                             [this](const Registered& r) { return !r.canvas || r.canvas.Get() == this; }),
              reg.end());
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so the canvas does not count itself.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler) return 1.0f;
    // With the scaler's default settings (reference 1080 x 1920, match by width), a 2160 x 3840
    // display gives 2160 / 1080 = 2.
    return scaler->ScaleFactorFor({static_cast<float>(Display::width()), static_cast<float>(Display::height())});
}

glm::vec2 Canvas::size() const {
    auto* rt = GetComponent<RectTransform>();
    if (rt) return rt->rect().size();
    // Without a RectTransform the size is derived from the display: 2160 x 3840 at factor 2 is
    // 1080 x 1920 units.
    return glm::vec2(static_cast<float>(Display::width()), static_cast<float>(Display::height())) / scaleFactor();
}

Rect Canvas::pixelRect() const {
    return Rect(0.0f, 0.0f, static_cast<float>(Display::width()), static_cast<float>(Display::height()));
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](const Registered& r) { return !r.canvas; }), reg.end());
    std::vector<std::pair<Canvas*, uint64_t>> found;
    for (auto& r : reg) {
        Canvas* c = r.canvas.Get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        found.emplace_back(c, r.serial);
    }
    // Orders 0, 1, 0 with serials 3, 1, 2 come out as serials 2, 3, 1: the lower order first, then
    // the earlier enable.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->m_sortingOrder != b.first->m_sortingOrder)
            return a.first->m_sortingOrder < b.first->m_sortingOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.first);
    return out;
}

} // namespace engine
