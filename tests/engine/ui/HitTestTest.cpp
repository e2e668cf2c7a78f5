#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

/// Records the pointer events it receives, with its object's name.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    static inline std::vector<std::string> s_events;
    void OnPointerDown(PointerEventData&) override { s_events.push_back("down " + name()); }
    void OnPointerUp(PointerEventData&) override { s_events.push_back("up " + name()); }
    void OnPointerClick(PointerEventData&) override { s_events.push_back("click " + name()); }
};

const glm::vec2 CENTRE{540, 960};

} // namespace

class HitTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PointerProbe::s_events.clear();
        m_canvas = MakeCanvas();
        // Two overlapping squares at the centre; "Front" is the later sibling.
        m_back = MakeImage(m_canvas, "Back", {0, 0}, {200, 200});
        m_front = MakeImage(m_canvas, "Front", {50, 0}, {200, 200});
    }
    std::string TopAt(glm::vec2 p) {
        auto hits = EventSystem::RaycastAll(p);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }

public: // the table of steps below changes them
    Canvas* m_canvas = nullptr;
    Image* m_back = nullptr;
    Image* m_front = nullptr;
};

TEST_F(HitTest, LaterSiblingsAreHitFirstAndFlagsLetHitsThrough) {
    struct Step {
        const char* what;
        std::function<void(HitTest&)> change;
        const char* centre; // top-most object at the shared centre
        const char* left;   // top-most at a point only "Back" covers
    };
    const Step steps[] = {
        {"front is the later sibling", [](HitTest&) {}, "Front", "Back"},
        {"moved to the first sibling", [](HitTest& t) { t.m_front->transform()->SetAsFirstSibling(); }, "Back", "Back"},
        {"back not a raycast target", [](HitTest& t) { t.m_back->SetRaycastTarget(false); }, "Front", ""},
        {"front inside a group that does not block",
         [](HitTest& t) { t.m_front->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "", ""},
        {"back a target again, front still passes hits", [](HitTest& t) { t.m_back->SetRaycastTarget(true); }, "Back",
         "Back"},
        {"back switched off", [](HitTest& t) { t.m_back->gameObject()->SetActive(false); }, "", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*this);
        EXPECT_EQ(TopAt(CENTRE), s.centre);
        EXPECT_EQ(TopAt(CENTRE + glm::vec2(-90, 0)), s.left);
    }
}

TEST_F(HitTest, CanvasesAreHitInSortingOrder) {
    Canvas* overlay = MakeCanvas();
    MakeImage(overlay, "Overlay", {0, 0}, {100, 100});
    EXPECT_EQ(TopAt(CENTRE), "Overlay"); // same order: the later canvas is on top
    overlay->SetSortingOrder(-1);
    EXPECT_EQ(TopAt(CENTRE), "Front");
    overlay->SetEnabled(false);
    overlay->SetSortingOrder(5);
    EXPECT_EQ(TopAt(CENTRE), "Front"); // a disabled canvas is neither drawn nor hit
}

TEST_F(HitTest, PressReleaseAndClickGoToTheRightHandlers) {
    // The handler sits on the parent of the graphic that is hit: events bubble up to it.
    auto* handlerGo = GameObject::Create("Handler", m_canvas->transform());
    handlerGo->AddComponent<RectTransform>()->SetSizeDelta({0, 0});
    handlerGo->AddComponent<PointerProbe>();
    m_front->transform()->SetParent(handlerGo->transform(), false);
    m_front->gameObject()->AddComponent<PointerProbe>()->SetEnabled(false); // disabled: skipped

    Tap(CENTRE);
    EXPECT_EQ(PointerProbe::s_events, (std::vector<std::string>{"down Handler", "up Handler", "click Handler"}));

    // Released elsewhere: the up still goes to the pressed handler, but there is no click.
    PointerProbe::s_events.clear();
    Press(CENTRE);
    Release({10, 10});
    EXPECT_EQ(PointerProbe::s_events, (std::vector<std::string>{"down Handler", "up Handler"}));

    // A press and release inside one frame still reaches the handler as a tap.
    PointerProbe::s_events.clear();
    Input::SetPosition(CENTRE);
    Input::SetHeld(InputChannel::Scripted, true);
    Input::SetHeld(InputChannel::Scripted, false);
    Frame();
    EXPECT_EQ(PointerProbe::s_events, (std::vector<std::string>{"down Handler", "up Handler", "click Handler"}));
    EXPECT_TRUE(m_events.IsPointerOverGameObject());
}

TEST_F(HitTest, PressingAControlSelectsItAndPressingElsewhereClearsTheSelection) {
    auto* button = m_front->gameObject()->AddComponent<Button>();
    Press(CENTRE);
    EXPECT_EQ(m_events.currentSelectedGameObject(), m_front->gameObject());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(m_front->tint(), Color(0.78f, 0.78f, 0.78f, 1.0f)); // pressed tint on its own graphic
    Release(CENTRE);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(m_events.currentSelectedGameObject(), m_front->gameObject());

    Tap(CENTRE + glm::vec2(-90, 0)); // on the plain image behind
    EXPECT_EQ(m_events.currentSelectedGameObject(), nullptr);

    // A control that cannot be used is not selected.
    button->SetInteractable(false);
    Tap(CENTRE);
    EXPECT_EQ(m_events.currentSelectedGameObject(), nullptr);
}
