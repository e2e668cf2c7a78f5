/*
 * Turns each frame's input into selection changes and pointer events on UI objects. OnFrameBegin
 * handles navigation and submit first, then passes the pointer state to Process, which hit-tests
 * and calls PointerDown or PointerUp. A press is remembered between frames as weak references, so
 * its target may be destroyed before the release. Navigation uses the same hit test as the pointer
 * to decide which controls can be reached. Selection changes go through SetSelection, which also
 * refreshes the look of the controls involved.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
EventSystem* s_current = nullptr;
} // namespace

EventSystem::EventSystem() { s_current = this; }

EventSystem::~EventSystem() {
    // A newer instance may have taken over, and destroying the older one must not clear it.
    if (s_current == this) s_current = nullptr;
}

EventSystem* EventSystem::current() { return s_current; }

void EventSystem::OnFrameBegin() {
    // Navigation comes before submit, so when both arrive in one frame the click goes to the newly
    // selected control.
    if (Input::navigation() != NavDirection::None) Navigate(Input::navigation());
    if (Input::submitPressed()) Submit();
    PointerState p;
    p.down = Input::pointerDown();
    p.up = Input::pointerUp();
    p.held = Input::pointerHeld();
    p.position = Input::pointerPosition();
    Process(p);
    // Reported last, because a pointer press in Process may just have ended the navigation
    // selection.
    Input::SetNavigationActive(navigationSelection() != nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* go) { SetSelection(go, false); }

void EventSystem::SetSelection(GameObject* go, bool navigated) {
    GameObject* before = m_selected.Get();
    bool wasNavigated = m_navigated;
    m_selected = go;
    // Both fields are set before the refresh below, so a control that asks for the selection sees
    // the new state. Selecting null also drops the navigated flag.
    m_navigated = navigated && go;
    // The highlight follows the navigation selection.
    for (GameObject* g : {before, go}) {
        // Reselecting the same object is skipped unless the flag changed, as when a navigated
        // control is then selected by pointer and has to lose its highlight.
        if (!g || (g == before && g == go && wasNavigated == m_navigated)) continue;
        if (auto* sel = g->GetComponent<Selectable>()) sel->UpdateVisualState();
    }
}

namespace {

struct NavTarget {
    GameObject* go;
    glm::vec2 center;
};

/// Controls that a press could reach now: interactable selectables with a click handler,
/// whose centre is not covered by another control or panel.
std::vector<NavTarget> NavigationTargets() {
    std::vector<UIElement> elements;
    UIElementList::Collect(elements);
    std::vector<NavTarget> out;
    for (const UIElement& e : elements) {
        if (!e.graphic->raycastTarget() || !e.blocksRaycasts) continue;
        GameObject* go = FindEventHandler<Selectable>(e.graphic->gameObject());
        if (!go || !FindEventHandler<IPointerClickHandler>(go)) continue;
        auto* sel = go->GetComponent<Selectable>();
        if (!sel || !sel->IsInteractable()) continue;
        // A control often has several graphics, such as a background and a label; it is listed
        // once, by the first graphic that passes all the tests.
        if (std::any_of(out.begin(), out.end(), [&](const NavTarget& t) { return t.go == go; })) continue;
        glm::vec2 c = e.placement.ScreenRect().center();
        auto hits = EventSystem::RaycastAll(c);
        // Compares the controls and not the graphics, so a button's own label over its centre does
        // not count as covering it.
        if (hits.empty() || FindEventHandler<Selectable>(hits.front().gameObject) != go) continue;
        out.push_back({go, c});
    }
    return out;
}

} // namespace

void EventSystem::Navigate(NavDirection dir) {
    std::vector<NavTarget> targets = NavigationTargets();
    if (targets.empty()) return;
    GameObject* current = navigationSelection();
    auto here = std::find_if(targets.begin(), targets.end(), [&](const NavTarget& t) { return t.go == current; });
    // Also taken when the selected control is no longer reachable, for instance covered by a
    // panel; the direction is then ignored.
    if (here == targets.end()) {
        // First step: the top-most control, then the left-most.
        auto first = std::min_element(targets.begin(), targets.end(), [](const NavTarget& a, const NavTarget& b) {
            // Centres within one pixel in height count as one row: of (300, 500.4) and (100, 500),
            // the second wins by its smaller x.
            if (std::abs(a.center.y - b.center.y) > 1.0f) return a.center.y > b.center.y;
            return a.center.x < b.center.x;
        });
        SetSelection(first->go, true);
        return;
    }
    glm::vec2 d{0.0f};
    switch (dir) {
    case NavDirection::Up: d = {0, 1}; break; // pixels count from the bottom
    case NavDirection::Down: d = {0, -1}; break;
    case NavDirection::Left: d = {-1, 0}; break;
    case NavDirection::Right: d = {1, 0}; break;
    case NavDirection::None: return;
    }
    const NavTarget* best = nullptr;
    float bestScore = 0.0f;
    for (const NavTarget& t : targets) {
        glm::vec2 v = t.center - here->center;
        float along = v.x * d.x + v.y * d.y;
        // Drops the current control itself (along is 0) and whatever lies behind it or level with
        // it.
        if (along <= 1.0f) continue;
        float across = std::abs(v.x * d.y - v.y * d.x);
        // Going right, a control at offset (100, 0) scores 100 and one at (60, 40) scores 60 + 2 *
        // 40 = 140, so the farther but straight one is chosen.
        float score = along + 2.0f * across; // prefer what lies straight ahead
        if (!best || score < bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    if (best) SetSelection(best->go, true);
}

bool EventSystem::Submit() {
    GameObject* go = navigationSelection();
    if (!go || !go->activeInHierarchy()) return false;
    auto* sel = go->GetComponent<Selectable>();
    if (!sel || !sel->IsInteractable()) return false;
    // Handlers get event data that looks like a press and release at the control's centre. No
    // pointer-down or pointer-up is sent, and a pointer press in progress is left alone.
    PointerEventData data;
    if (auto* rt = go->GetComponent<RectTransform>()) data.position = rt->GetScreenRect().center();
    data.pressPosition = data.position;
    data.pointerPress = go;
    data.pointerCurrentRaycast = go;
    return ExecuteOn<IPointerClickHandler>(go, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
}

std::vector<EventSystem::RaycastResult> EventSystem::RaycastAll(const glm::vec2& screenPoint) {
    std::vector<UIElement> elements;
    UIElementList::Collect(elements);
    std::vector<RaycastResult> hits;
    // Walks the list backwards, which puts the elements drawn last, on top, first in the result.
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
    // If up, down and held are all set during a press, the old press is released and the new one
    // stays open.
    if (pointer.down) {
        if (m_pressing) PointerUp(data, over); // a lost release: end the old press first
        PointerDown(data, over);
        // Down and up in the same frame: a quick tap.
        if (pointer.up && !pointer.held) {
            // Hit-tests again because the pointer-down handlers may have changed the UI, for
            // example by hiding the pressed panel.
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
    // Must run before the pointer-down handlers, or it would wipe out the selection they make. The
    // navigated test makes a press on the highlighted control end its highlight as well.
    if (selectHandler != m_selected.Get() || m_navigated) SetSelection(nullptr, false);

    GameObject* downTarget = FindEventHandler<IPointerDownHandler>(over);
    GameObject* clickTarget = FindEventHandler<IPointerClickHandler>(over);
    m_clickTarget = clickTarget;
    // The two targets can differ, as when a child takes the press and its parent the click.
    // Without a down handler the click target stands in, so pointerPress() still names an object.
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
    // Cleared before any handler runs, so a handler that calls pointerPress() finds the press
    // over; the event data still carries the pressed object.
    m_press = nullptr;
    m_clickTarget = nullptr;
    if (pressed) ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
    // Looked up after the pointer-up handlers, so a click handler they disabled is no longer found
    // and gets no click.
    GameObject* releaseClick = FindEventHandler<IPointerClickHandler>(over);
    // Pressing a button's label and releasing on its background still clicks, since both lead up
    // to the same handler. Releasing elsewhere sends the pointer-up alone.
    if (clickTarget && releaseClick == clickTarget)
        ExecuteOn<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
}

} // namespace engine
