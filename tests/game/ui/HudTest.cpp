/*
 * Checks the displays that follow a drive: progress and fuel bars, the cargo counter, bonus
 * messages and timer, the low-fuel gauge, the ring over the truck, the money counter and the cargo
 * bar of the level-complete screen. Most tests start a drive, force a situation through the
 * truck's test access or the cargo manager, step some frames and compare the widgets with the
 * game's own values. Some timing tests let seconds pass and look just before and just after a
 * change. The text and step functions are also tested alone, without a scene.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/ui/CargoCountUpBar.h"
#include "game/ui/CoinWidget.h"
#include "game/ui/FuelGauge.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/UnitHUD.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/SimpleBank.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

using VTGameplay::CoinWidget;
using State = TruckController::TruckState;

// Takes the parents into account, so an active object under a switched-off panel is not shown. A
// name that isn't found also gives false.
bool Shown(UI::Screen* s, const std::string& name) {
    engine::GameObject* go = ScreensTestAccess::Find(s, name);
    return go && go->activeInHierarchy();
}

float Width(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>()->rect().width; }

// ------------------------------------------------------------------ gameplay screen

TEST_F(ScreensTest, ProgressBarRunsFromItsStubToItsFullWidth) {
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    // Found in two steps, because the fuel panel of the same screen has a child named Fill as
    // well; searching below Progress picks the right one.
    engine::GameObject* fill = ScreensTestAccess::Find(game, "Progress");
    fill = ScreensTestAccess::FindDeep(fill, "Fill");
    ASSERT_NE(fill, nullptr);
    const float full = game->InitialProgressBarWidth();
    ASSERT_GT(full, 100.0f);
    // Start, middle and beyond the finish: at 1.3 the share is capped at 1, so the bar must stop
    // at its full width.
    for (float share : {0.0f, 0.5f, 1.3f}) {
        SCOPED_TRACE(share);
        PlaceTruckAt(share);
        Step();
        // The truck moves a little during the frame; compare with where it is now.
        float p = std::min(TruckCtl()->DistanceAlongSpline() / Track::Instance()->FinishPos(), 1.0f);
        // The share stretches only the part beyond the stub. At 0.5 the bar is halfway between
        // MIN_PROGRESS_WIDTH and full, which is more than half of full.
        EXPECT_NEAR(Width(fill), GameScreen::MIN_PROGRESS_WIDTH + p * (full - GameScreen::MIN_PROGRESS_WIDTH), 0.5f);
    }
    PlaceTruckAt(0.0f);
    // With the truck standing at the very start nothing moves during the frame, so the stub's
    // width can be compared exactly.
    VehicleTestAccess::SetMotion(*TruckCtl(), 0.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(Width(fill), GameScreen::MIN_PROGRESS_WIDTH);
}

TEST_F(ScreensTest, FuelBarShowsTheTankAndAnEmptyTankShowsOutOfFuelUntilTheFinish) {
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    engine::GameObject* inner = ScreensTestAccess::FindDeep(ScreensTestAccess::Find(game, "Fuel"), "Fill");
    ASSERT_NE(inner, nullptr);
    // A quarter of the tank must scale the inner bar to a quarter of its length.
    VehicleTestAccess::SetFuel(*TruckCtl(), TruckCtl()->MaxFuel() * 0.25f);
    Step();
    EXPECT_NEAR(inner->transform()->localScale().x, 0.25f, 1e-4f);
    EXPECT_FALSE(Shown(game, "OutOfFuel"));

    // Both bonus messages are brought up and confirmed first, so that their absence after the tank
    // runs dry shows that they were hidden.
    game->StartQuickDeliverySequence();
    game->StartFruitBonusSequence();
    Simulate(0.3f);
    ASSERT_TRUE(Shown(game, "QuickDelivery"));
    ASSERT_TRUE(Shown(game, "FruitBonus"));
    VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
    Step();
    EXPECT_TRUE(Shown(game, "OutOfFuel"));
    EXPECT_FALSE(Shown(game, "QuickDelivery"));
    EXPECT_FALSE(Shown(game, "FruitBonus"));

    // Past the finish the message goes, even with the tank still empty.
    VehicleTestAccess::SetMotion(*TruckCtl(), Track::Instance()->FinishPos() - 0.5f, 30.0f);
    // Starting half a unit before the finish at speed 30, the truck crosses it well within the
    // second allowed.
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 1.0f));
    // Emptied again after the finish, so the message can't have gone merely because the tank holds
    // something.
    VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
    Step();
    EXPECT_FALSE(Shown(game, "OutOfFuel"));
}

TEST_F(ScreensTest, ASpillCountsDownTheCargoCounterPopsAMinusOneAndWarnsBelowTheShareNeeded) {
    StartDriving();
    Simulate(1.0f);
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    engine::GameObject* counter = ScreensTestAccess::Find(game, "Cargo");
    engine::GameObject* pop = ScreensTestAccess::Find(game, "LostPop");
    ASSERT_TRUE(counter && pop);
    auto* count = ScreensTestAccess::FindDeep(counter, "Count")->GetComponent<engine::Text>();
    CargoManager* cargo = CargoManager::Instance();
    const int loaded = cargo->RegisteredCount();
    // From four boxes on, losing half of them crosses the warning line. With 4 loaded the line is
    // 2.8: three aboard stay calm and two warn, so the loop sees both sides.
    ASSERT_GE(loaded, 4);
    ASSERT_EQ(cargo->NumberOfItemsInTruck(), loaded) << "everything rides along at first";
    EXPECT_TRUE(counter->activeInHierarchy());
    EXPECT_EQ(count->text(), GameScreen::CargoCounterText(loaded, loaded));
    EXPECT_FALSE(pop->activeSelf());
    // Taken while the whole load is aboard, as the reference for the colour checks in the loop.
    const engine::Color calm = count->color();

    // Boxes thrown out over the side one at a time: each counts down and pops "-1"; the counter
    // warns once fewer than the share a good delivery needs are aboard.
    for (int lost = 1; lost <= loaded / 2; ++lost) {
        SCOPED_TRACE(lost);
        CargoItem* box = nullptr;
        // Without a break the last box still aboard is taken. References whose item is gone give
        // null and are skipped.
        for (const auto& ref : cargo->Cargos())
            if (CargoItem* item = ref.Get(); item && item->IsInTruck()) box = item;
        ASSERT_NE(box, nullptr);
        box->transform()->SetPosition(box->transform()->position() + glm::vec3(6.0f, 2.0f, 0.0f));
        // Moving the box doesn't take it off the count by itself; the game has to notice during
        // the following frames.
        ASSERT_TRUE(RunUntil([&] { return !box->IsInTruck(); }, 2.0f));
        Step();
        EXPECT_TRUE(pop->activeInHierarchy());
        EXPECT_EQ(pop->GetComponent<engine::Text>()->text(), "-1");
        EXPECT_EQ(count->text(), GameScreen::CargoCounterText(cargo->NumberOfItemsInTruck(), loaded));
        // Uses the count as it really is and not loaded minus lost, so a second box knocked off
        // along with the first doesn't upset the check.
        const bool warns = cargo->NumberOfItemsInTruck() < 0.7f * static_cast<float>(loaded);
        EXPECT_EQ(count->color() == calm, !warns);
        Simulate(1.2f); // the pop has faded before the next box goes
        EXPECT_FALSE(pop->activeSelf());
    }
    EXPECT_LT(cargo->NumberOfItemsInTruck(), loaded);
}

TEST_F(ScreensTest, FallenOffMessageHidesTheBonusMessages) {
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(Shown(game, "FallenOff"));
    EXPECT_FALSE(Shown(game, "Vignette"));
    game->StartQuickDeliverySequence();
    // Lets the quick-delivery sequence run a frame first, so the fallen-off text meets one that is
    // under way.
    Step();
    game->ShowFallenOffText(true);
    // Read with no frame in between: the call itself must switch the objects.
    EXPECT_TRUE(Shown(game, "FallenOff"));
    EXPECT_FALSE(Shown(game, "QuickDelivery"));
    game->ShowFallenOffText(false);
    EXPECT_FALSE(Shown(game, "FallenOff"));
}

TEST_F(ScreensTest, LevelCompleteMessagesAreStaggered) {
    struct Case {
        const char* name;
        int level;        // saved level index: the fourth level's container carries fruit, the first's only crates
        float waitBefore; // seconds of waiting at the start before the event (late when past the limit)
        bool cargoLeft;
        // Which messages are on show at these times after the event.
        std::vector<std::pair<float, std::string>> timeline;
    };
    // The sample times bracket each change. In time, the quick message goes between 1.9 and 2.1 s,
    // and the fruit message runs from about 2.2 to 4.2 s. When late, the quick message and its two
    // seconds drop out, so fruit runs from about 0.2 to 2.2 s. With crates only, or nothing
    // aboard, no message comes.
    const std::vector<Case> cases = {
        {"in time with fruit",
         3,
         0.0f,
         true,
         {{0.1f, "Q"}, {1.9f, "Q"}, {2.1f, ""}, {2.3f, "F"}, {4.1f, "F"}, {4.3f, ""}}},
        {"late with fruit", 3, 30.0f, true, {{0.1f, ""}, {0.3f, "F"}, {2.1f, "F"}, {2.3f, ""}}},
        {"late with crates only", 0, 30.0f, true, {{0.1f, ""}, {0.3f, ""}, {2.5f, ""}}},
        {"late and empty", 3, 30.0f, false, {{0.1f, ""}, {0.3f, ""}, {2.5f, ""}, {4.5f, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Saved after SetUp and before StartDriving, so that the drive begins on this case's
        // level.
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.level);
        StartDriving();
        // No thrust: the truck waits while its container fills and the cargo settles.
        ASSERT_TRUE(RunUntil([] { return CargoManager::Instance()->NumberOfItemsInTruck() >= 1; }, 3.0f));
        Simulate(c.waitBefore);
        auto* game = TopScreenAs<GameScreen>();
        ASSERT_NE(game, nullptr);
        // These checks confirm the setup before the event is sent: late means past the bonus
        // limit, an emptied manager holds no items, and fruit is aboard only on level index 3 with
        // its cargo kept.
        ASSERT_EQ(Gm()->IsWithinTimeLimit(), c.waitBefore == 0.0f);
        if (!c.cargoLeft) CargoManager::Instance()->Reset();
        ASSERT_EQ(CargoManager::Instance()->NumberOfItemsInTruck() >= 1, c.cargoLeft);
        ASSERT_EQ(CargoManager::Instance()->NumberOfFruitInTruck() >= 1, c.cargoLeft && c.level == 3);
        GameplayEvents::SendLevelCompleteEvent();
        // Every sample is measured from this one moment, so the overshoot of a single wait doesn't
        // add up along the timeline.
        const double start = engine::Time::timeAsDouble();
        for (const auto& [at, expected] : c.timeline) {
            SCOPED_TRACE(at);
            ASSERT_TRUE(RunUntil([&] { return engine::Time::timeAsDouble() - start >= at; }, 10.0f));
            // Both messages at once would give QF, which no timeline expects, so an overlap fails
            // as well.
            std::string on =
                std::string(Shown(game, "QuickDelivery") ? "Q" : "") + (Shown(game, "FruitBonus") ? "F" : "");
            EXPECT_EQ(on, expected);
        }
    }
}

TEST_F(ScreensTest, FruitDrivenToTheStationEarnsTheFruitBonus) {
    engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 3); // the fourth level's container carries fruit
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    Hold(true);
    // Running out of fuel also ends the wait, so a drive that can't reach the station fails at the
    // next line and doesn't use up the whole minute.
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished() || TruckCtl()->IsOutOfFuel(); }, 60.0f));
    ASSERT_TRUE(TruckCtl()->HasFinished());
    Hold(false);
    ASSERT_GE(CargoManager::Instance()->NumberOfFruitInTruck(), 1);
    EXPECT_TRUE(RunUntil([&] { return Shown(game, "FruitBonus"); }, 5.0f));
}

// Seconds are rounded up before they are split into minutes: 75.5 becomes 76 and reads 1:16. So
// 0:00 isn't shown while any time is left, as 0.01 still reads 0:01.
TEST(BonusTimerText, MinutesAndSecondsRoundedUp) {
    const std::pair<float, const char*> cases[] = {{9.2f, "QUICK 0:10"},
                                                   {10.0f, "QUICK 0:10"},
                                                   {0.01f, "QUICK 0:01"},
                                                   {60.0f, "QUICK 1:00"},
                                                   {75.5f, "QUICK 1:16"}};
    for (const auto& [left, text] : cases) EXPECT_EQ(GameScreen::BonusTimerText(left), text) << left;
}

TEST_F(ScreensTest, QuickDeliveryTimerCountsDownWhileTheBonusCanStillBeHad) {
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    ASSERT_NE(game, nullptr);
    const float limit = Gm()->CurrentLevel()->BonusTimeLimit();
    // Leaves room for the one second of thrust below, after which the timer must still be running.
    ASSERT_GT(limit, 2.0f);
    Step();
    EXPECT_TRUE(Shown(game, "BonusTimer")) << "the whole limit before the first thrust";
    Hold(true);
    Simulate(1.0f);
    Step();
    // Read after the frame that drew the text, so the label and the expected string stand for the
    // same moment.
    const float left = Gm()->BonusTimeLeft();
    EXPECT_LT(left, limit);
    EXPECT_EQ(FindDeep(game->gameObject(), "BonusTimer")->GetComponentInChildren<engine::Text>()->text(),
              GameScreen::BonusTimerText(left));
    Hold(false);
    // A whole limit on top of the second already used is certain to run past the end.
    Simulate(limit);
    Step();
    EXPECT_FALSE(Shown(game, "BonusTimer")) << "run out";
}

// ------------------------------------------------------------------ low-fuel gauge

TEST_F(ScreensTest, LowFuelAnimatesUntilRefilledAndSettlesWhenDry) {
    StartDriving();
    auto* game = TopScreenAs<GameScreen>();
    engine::GameObject* panel = ScreensTestAccess::Find(game, "Fuel");
    ASSERT_NE(panel, nullptr);
    auto* gauge = panel->GetComponent<FuelGauge>();
    auto* anim = panel->GetComponent<engine::Animator>();
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(anim, nullptr);
    // A local type named plain Step would hide the fixture's Step, which the loop calls.
    struct Step_ {
        float fuel;
        bool animating;
        const char* state;
    };
    const float low = 10.0f, plenty = 500.0f;
    // The rows depend on their order. A full tank leaves the animator without a state at first,
    // but after a low spell it must settle in the null state. A dry tank also goes to the null
    // state, yet the gauge still reports that it is animating, unlike after a refill.
    for (const Step_& s :
         {Step_{plenty, false, ""}, Step_{low, true, FuelGauge::LOW_FUEL_STATE},
          Step_{plenty, false, FuelGauge::LOW_FUEL_NULL_STATE}, Step_{low, true, FuelGauge::LOW_FUEL_STATE},
          Step_{0.0f, true, FuelGauge::LOW_FUEL_NULL_STATE}}) {
        SCOPED_TRACE(s.fuel);
        VehicleTestAccess::SetFuel(*TruckCtl(), s.fuel);
        // Two frames, so the gauge can notice the new fuel value and the animator can take up the
        // state.
        Step(2);
        EXPECT_EQ(gauge->IsAnimating(), s.animating);
        EXPECT_EQ(anim->currentState(), s.state);
    }
}

// ------------------------------------------------------------------ fuel ring

TEST_F(ScreensTest, FuelRingSitsOverTheTruckWhileItDrivesAndIsParkedOtherwise) {
    Launch();
    UnitHUD* ring = TruckCtl()->FuelRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Target(), TruckCtl()->transform());
    EXPECT_EQ(ring->GetName(), "name");
    auto* rt = ring->GetComponent<engine::RectTransform>();
    // Being parked means both coordinates at the largest float, far outside any canvas, while the
    // object itself stays active.
    const glm::vec2 parked(std::numeric_limits<float>::max());
    Step();
    EXPECT_EQ(rt->anchoredPosition(), parked) << "waiting at the start";

    // The touch starts the drive, and from then on the ring has to leave its parked place.
    VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
    ASSERT_EQ(TruckCtl()->State(), State::DRIVING);
    VehicleTestAccess::SetFuel(*TruckCtl(), TruckCtl()->MaxFuel() * 0.6f);
    Step();
    engine::Camera* camera = Gm()->Camera()->Camera();
    // Worked out after the step, from the places that the truck and the camera have at the end of
    // the frame.
    glm::vec3 v = camera->WorldToViewportPoint(TruckCtl()->transform()->position());
    glm::vec2 size = UI::ScreenManager::Instance()->GetCanvasResolution();
    // Viewport coordinates run from 0 to 1 from a corner, while the anchored position counts from
    // the canvas centre. On a canvas 1000 wide, 0.75 becomes 750 - 500 = 250, and 0.5 lands on 0.
    EXPECT_NEAR(rt->anchoredPosition().x, v.x * size.x - size.x / 2, 0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y, v.y * size.y - size.y / 2, 0.5f);
    EXPECT_GT(v.z, 0.0f);
    auto* fill = ScreensTestAccess::FindDeep(ring->gameObject(), "Fill")->GetComponent<engine::Image>();
    EXPECT_NEAR(fill->fillAmount(), Gm()->FuelTankLevel(), 1e-4f);

    // A target behind the camera is parked too.
    auto* behind = engine::GameObject::Create("Behind");
    // Five units behind along the view direction. Such a point can still project to an ordinary x
    // and y, so the depth has to decide.
    behind->transform()->SetPosition(camera->transform()->position() - camera->transform()->forward() * 5.0f);
    ring->Init(behind->transform(), "other", true);
    Step();
    EXPECT_EQ(rt->anchoredPosition(), parked);
    EXPECT_EQ(ring->GetName(), "other");
    // The last argument switches the ring's object on or off, whatever its target.
    ring->Init(TruckCtl()->transform(), "name", false);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
}

// ------------------------------------------------------------------ money display

class CoinWidgetTest : public ScreensTest {
protected:
    // Builds a small template in memory, so prefix, suffix and delay are known to the tests and
    // don't depend on a shipped asset. The label is tied to m_currentMoney through its id, and the
    // widget is created under a canvas of its own.
    void SetUp() override {
        ScreensTest::SetUp();
        engine::AssetDatabase::SetInMemory("templates/TestCoins", R"({"root": {"name": "Coins", "components": [
            {"type": "RectTransform"},
            {"type": "CoinWidget", "fields": {"m_currentMoney": {"ref": "label"}, "m_currencyPrefix": "$",
                                              "m_currencySuffix": " coins", "m_valueDelay": 0.03}}],
          "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "label"}]}]}})");
        auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
        m_widget = engine::Instantiate<CoinWidget>(engine::AssetDatabase::LoadTemplate("templates/TestCoins"),
                                                   canvas->transform());
        m_label = m_widget->GetComponentInChildren<engine::Text>();
    }
    /// Steps frame by frame until the display settles, recording each new text and its time.
    std::vector<std::string> Follow(std::vector<double>* times = nullptr) {
        std::vector<std::string> shown;
        std::string last = m_label->text();
        // Stops as soon as the shown value meets the target. The limit of 600 frames keeps a
        // display that never arrives from hanging the test.
        for (int i = 0; i < 600 && m_widget->FollowValue() != m_widget->Value(); ++i) {
            Step();
            if (m_label->text() != last) {
                last = m_label->text();
                shown.push_back(m_label->text());
                if (times) times->push_back(engine::Time::timeAsDouble());
            }
        }
        return shown;
    }
    // Writes plain digits with no thousands separator, so it matches the widget's text for values
    // below 1000.
    static std::vector<std::string> Texts(std::initializer_list<int> values) {
        std::vector<std::string> out;
        for (int v : values) out.push_back("$" + std::to_string(v) + " coins");
        return out;
    }
    CoinWidget* m_widget = nullptr;
    engine::Text* m_label = nullptr;
};

TEST_F(CoinWidgetTest, CountsAQuarterOfTheGapThenOneByOneUpAndDown) {
    ASSERT_NE(m_widget, nullptr);
    EXPECT_EQ(m_label->text(), "$0 coins");
    VTGameplay::SimpleBank::Instance()->AddMoney(100);
    std::vector<double> times;
    // Each step is a quarter of the remaining gap with the fraction dropped, and at least 1. From
    // 0 the gap of 100 gives 25, then 75 / 4 gives 18 and 43, then 57 / 4 gives 14 and 57. From 93
    // on the quarter is 1 or less, so it counts singly.
    EXPECT_EQ(Follow(&times), Texts({25, 43, 57, 67, 75, 81, 85, 88, 91, 93, 94, 95, 96, 97, 98, 99, 100}));
    // Two changes must lie at least the template's delay of 0.03 s apart; the small margin covers
    // rounding.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.03 - 1e-6) << i;

    // A gap of 2 has a quarter below 1, so the display goes down one at a time.
    VTGameplay::SimpleBank::Instance()->AddMoney(-2);
    EXPECT_EQ(Follow(), Texts({99, 98}));
}

TEST_F(CoinWidgetTest, SetValueJumpsOrRestartsFromThePreviousTarget) {
    // Without animation the text has to change within the call, before any frame is stepped.
    m_widget->SetValue(1000, false);
    EXPECT_EQ(m_label->text(), "$1,000 coins");
    m_widget->SetValue(2000, true); // the display restarts from the old target
    EXPECT_EQ(m_label->text(), "$1,000 coins");
    Step(5);
    std::string midway = m_label->text();
    // Setting the target it already has must not throw the display back to 1,000, so the text
    // stays where the five frames brought it.
    m_widget->SetValue(2000, true); // the same target: the display carries on
    EXPECT_EQ(m_label->text(), midway);
    Follow();
    EXPECT_EQ(m_label->text(), "$2,000 coins");
}

// The distance between the two ends of the 64-bit range doesn't fit into a signed 64-bit value, so
// a plain subtraction would overflow. The step must still go the right way from either end. Small
// gaps move by one, and -100 is approached by a quarter, -25.
TEST(CoinWidgetFormat, StepsWithoutOverflow) {
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    EXPECT_GT(CoinWidget::NextStep(lo, hi), lo);
    EXPECT_LT(CoinWidget::NextStep(hi, lo), hi);
    EXPECT_EQ(CoinWidget::NextStep(5, 7), 6);
    EXPECT_EQ(CoinWidget::NextStep(7, 5), 6);
    EXPECT_EQ(CoinWidget::NextStep(0, -100), -25);
}

// ------------------------------------------------------------------ cargo count-up bar

TEST(CargoCountUpBarText, RoundsToWholePercent) {
    // Rounds to the nearest percent: 0.456 gives 46, and 0.994 stays at 99. Negative zero must not
    // print a minus sign.
    const std::pair<float, const char*> cases[] = {{0.0f, "0%"},    {0.5f, "50%"},  {0.456f, "46%"},
                                                   {0.994f, "99%"}, {1.0f, "100%"}, {-0.0f, "0%"}};
    for (const auto& [p, text] : cases) EXPECT_EQ(CargoCountUpBar::PercentageText(p), text) << p;
}

TEST_F(ScreensTest, CargoBarShowsAStubBeforeTheDeliveryAndTheDeliveredShareAfterIt) {
    StartDriving();
    Simulate(0.5f);
    auto* early =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
    ASSERT_NE(early, nullptr);
    engine::GameObject* bar = ScreensTestAccess::FindDeep(ScreensTestAccess::Find(early, "Cargo"), "Fill");
    engine::GameObject* percent = ScreensTestAccess::Find(early, "Percent");
    ASSERT_NE(bar, nullptr);
    // As created, before its first frame: the stub and 0 %, not the template's full bar.
    EXPECT_FLOAT_EQ(Width(bar), CargoCountUpBar::MIN_WIDTH);
    EXPECT_EQ(percent->GetComponent<engine::Text>()->text(), "0%");
    Step(2);
    EXPECT_FLOAT_EQ(Width(bar), CargoCountUpBar::MIN_WIDTH);
    EXPECT_EQ(percent->GetComponent<engine::Text>()->text(), "0%");

    // A real drive to the station: the screen opens after the delivery.
    TearDown();
    SetUp();
    StartDriving();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 60.0f));
    Hold(false);
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 15.0f));
    auto* after = TopScreenAs<LevelCompleteScreen>();
    engine::GameObject* cargo = ScreensTestAccess::Find(after, "Cargo");
    bar = ScreensTestAccess::FindDeep(cargo, "Fill");
    engine::GameObject* pattern = ScreensTestAccess::Find(after, "Percent");
    // 100 % is the bar's width in the template.
    engine::Prefab prefab = engine::Resources::Load(GameScreenManager::ScreenNames[GameScreenManager::LEVEL_COMPLETE]);
    // Measured on the loaded template and not on the open screen, whose bar has already been cut
    // down to the stub.
    const float full =
        Width(ScreensTestAccess::FindDeep(ScreensTestAccess::FindDeep(prefab.gameObject(), "Cargo"), "Fill"));
    const float p = CargoManager::Instance()->DeliveredShareOfLoad();
    // A small share would leave the bar near its stub, and the midway bound of 0.3 below could not
    // be reached.
    ASSERT_GT(p, 0.5f);
    // Opened after the delivery, it still counts up from the stub rather than showing the share at once.
    EXPECT_LT(Width(bar), CargoCountUpBar::MIN_WIDTH + 0.1f * (full - CargoCountUpBar::MIN_WIDTH));
    // Halfway through the count the bar must be clearly under way but not done, between 0.3 and
    // 0.7 of the range beyond the stub, and the intro state must not have begun.
    Simulate(0.5f * CargoCountUpBar::COUNT_UP_SECONDS);
    EXPECT_GT(Width(bar), CargoCountUpBar::MIN_WIDTH + 0.3f * (full - CargoCountUpBar::MIN_WIDTH));
    EXPECT_LT(Width(bar), CargoCountUpBar::MIN_WIDTH + 0.7f * (full - CargoCountUpBar::MIN_WIDTH));
    EXPECT_NE(cargo->GetComponent<engine::Animator>()->currentState(), CargoCountUpBar::INTRO_STATE);
    // Together with the first half this makes 1.1 times the count-up time, so the count is over.
    Simulate(0.6f * CargoCountUpBar::COUNT_UP_SECONDS);
    // The share of the whole load: boxes lost on the road count against it.
    const float share = CargoManager::Instance()->DeliveredShareOfLoad();
    EXPECT_GE(share, p);
    // Compared with the share read now, since it may have grown after the screen opened. A share
    // of 0.8 must end at the stub plus 0.8 of the remaining width.
    EXPECT_NEAR(Width(bar), CargoCountUpBar::MIN_WIDTH + share * (full - CargoCountUpBar::MIN_WIDTH), 0.01f);
    EXPECT_EQ(pattern->GetComponent<engine::Text>()->text(), CargoCountUpBar::PercentageText(share));
    EXPECT_EQ(cargo->GetComponent<engine::Animator>()->currentState(), CargoCountUpBar::INTRO_STATE);
}

} // namespace
