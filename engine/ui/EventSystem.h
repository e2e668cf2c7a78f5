#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIElementList.h"

namespace engine {

class Graphic;

/// Routes the primary pointer to the UI at the start of every frame (before any game code
/// runs): hit-tests raycast-target graphics top-most first, sends pointer-down to the first
/// handler up the hierarchy from the hit, pointer-up to whatever took the down, and click when
/// the release hits the same click handler. A press on a selectable control makes it the
/// current selection; a press elsewhere clears the selection.
///
/// One instance is current at a time (the last constructed); add it to the Runtime after the
/// input is fixed for the frame. Headless runs use it the same way: layout and hit tests need
/// no drawing.
class EventSystem : public Subsystem {
public:
    struct PointerState {
        bool down = false; // went down this frame
        bool up = false;   // went up this frame
        bool held = false;
        glm::vec2 position{0.0f}; // pixels, bottom-left origin
    };
    struct RaycastResult {
        Graphic* graphic = nullptr;
        GameObject* gameObject = nullptr;
    };

    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    /// Reads engine::Input and processes it.
    void OnFrameBegin() override;
    /// One frame of pointer handling for the given state (what OnFrameBegin does with Input).
    void Process(const PointerState& pointer);

    GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    /// The selection when navigation (a D-pad) chose it, else null. Only such a selection is
    /// shown highlighted and pressed by the submit button; a pointer press ends it.
    GameObject* navigationSelection() const { return m_navigated ? m_selected.Get() : nullptr; }
    /// One navigation step: with no navigation selection, selects the top-most, then left-most
    /// control that can be pressed; otherwise the nearest such control in that direction
    /// (staying put when there is none). Controls covered by others are skipped.
    void Navigate(NavDirection dir);
    /// Clicks the navigation selection, as a pointer click on it would; false when there is none
    /// or it cannot be pressed.
    bool Submit();
    /// Whether the last processed pointer position was over a raycast-target graphic.
    bool IsPointerOverGameObject() const { return m_overUI; }
    /// The object that took the current press (null when not pressed).
    GameObject* pointerPress() const { return m_press.Get(); }

    /// Raycast-target graphics under a screen point, top-most first.
    static std::vector<RaycastResult> RaycastAll(const glm::vec2& screenPoint);

private:
    void PointerDown(PointerEventData& data, GameObject* over);
    void PointerUp(PointerEventData& data, GameObject* over);

    void SetSelection(GameObject* go, bool navigated);

    Ref<GameObject> m_selected;
    bool m_navigated = false;
    Ref<GameObject> m_press;       // took the pointer-down (or the click handler when none did)
    Ref<GameObject> m_clickTarget; // click handler above the pressed graphic
    glm::vec2 m_pressPosition{0.0f};
    bool m_pressing = false;
    bool m_overUI = false;
    std::vector<UIElement> m_elements;
};

/// First object from `go` up its parents with an active, enabled component implementing H.
template <class H>
GameObject* FindEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (auto& c : g->components())
            if (!c->IsDestroying() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
    }
    return nullptr;
}

/// Calls fn(handler) on every active, enabled component of `go` implementing H; returns whether
/// there was one.
template <class H, class Fn>
bool ExecuteOn(GameObject* go, Fn fn) {
    if (!go || go->IsDestroying()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (!c->IsDestroying() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    // A handler may destroy or disable the others; re-check each before calling it.
    for (auto& r : targets) {
        Component* c = r.Get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) fn(h);
    }
    return !targets.empty();
}

} // namespace engine
