#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
EventSystem* s_current = nullptr;
} // namespace

EventSystem::EventSystem() { s_current = this; }

EventSystem::~EventSystem() {
    if (s_current == this) s_current = nullptr;
}

EventSystem* EventSystem::current() { return s_current; }

void EventSystem::OnFrameBegin() {
    PointerState p;
    p.down = Input::pointerDown();
    p.up = Input::pointerUp();
    p.held = Input::pointerHeld();
    p.position = Input::pointerPosition();
    Process(p);
}

std::vector<EventSystem::RaycastResult> EventSystem::RaycastAll(const glm::vec2& screenPoint) {
    std::vector<UIElement> elements;
    UIElementList::Collect(elements);
    std::vector<RaycastResult> hits;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget() || !it->blocksRaycasts) continue;
        Rect r = it->placement.ScreenRect();
        bool inside = screenPoint.x >= r.xMin() && screenPoint.x <= r.xMax() && screenPoint.y >= r.yMin() &&
                      screenPoint.y <= r.yMax();
        if (!inside || !g->IsRaycastLocationValid(screenPoint, it->placement)) continue;
        hits.push_back({g, g->gameObject()});
    }
    return hits;
}

void EventSystem::Process(const PointerState& pointer) {
    if (!pointer.down && !pointer.up && !m_pressing) {
        // Nothing to route; keep the hover answer fresh only when someone is pressing.
        m_overUI = false;
        if (!pointer.held) return;
    }
    std::vector<RaycastResult> hits = RaycastAll(pointer.position);
    GameObject* over = hits.empty() ? nullptr : hits.front().gameObject;
    m_overUI = over != nullptr;

    PointerEventData data;
    data.position = pointer.position;
    data.pointerCurrentRaycast = over;
    // A release from the previous frame's press comes before a new press of this frame.
    if (pointer.up && m_pressing && !pointer.down) {
        PointerUp(data, over);
        return;
    }
    if (pointer.down) {
        if (m_pressing) PointerUp(data, over);  // a lost release: end the old press first
        PointerDown(data, over);
        // Down and up in the same frame: a quick tap.
        if (pointer.up && !pointer.held) {
            std::vector<RaycastResult> again = RaycastAll(pointer.position);
            GameObject* overNow = again.empty() ? nullptr : again.front().gameObject;
            data.pointerCurrentRaycast = overNow;
            PointerUp(data, overNow);
        }
        return;
    }
    if (pointer.up && m_pressing) PointerUp(data, over);
}

void EventSystem::PointerDown(PointerEventData& data, GameObject* over) {
    m_pressing = true;
    m_pressPosition = data.position;
    data.pressPosition = data.position;

    // Pressing outside the selected control (or outside any control) clears the selection;
    // the selectable's own pointer-down selects it.
    GameObject* selectHandler = FindEventHandler<Selectable>(over);
    if (selectHandler != m_selected.Get()) m_selected = nullptr;

    GameObject* downTarget = FindEventHandler<IPointerDownHandler>(over);
    GameObject* clickTarget = FindEventHandler<IPointerClickHandler>(over);
    m_clickTarget = clickTarget;
    m_press = downTarget ? downTarget : clickTarget;
    data.pointerPress = m_press;
    if (downTarget) ExecuteOn<IPointerDownHandler>(downTarget, [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
}

void EventSystem::PointerUp(PointerEventData& data, GameObject* over) {
    m_pressing = false;
    data.pressPosition = m_pressPosition;
    data.pointerPress = m_press;
    GameObject* pressed = m_press.Get();
    GameObject* clickTarget = m_clickTarget.Get();
    m_press = nullptr;
    m_clickTarget = nullptr;
    if (pressed) ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
    GameObject* releaseClick = FindEventHandler<IPointerClickHandler>(over);
    if (clickTarget && releaseClick == clickTarget)
        ExecuteOn<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
}

} // namespace engine
