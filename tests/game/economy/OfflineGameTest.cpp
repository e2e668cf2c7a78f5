// Offline earnings in the real game, headless: the pause stamp written by the boot component,
// the check on start-up and on resume, the shipped pop-up over the start screen taking the
// presses, and the truck frozen until the pop-up has gone. The clock is the test's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"

#include "core/utils/TimeUtils.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "kit/ui/PopUpBase.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/support/game/GameFixtureBase.h"
#include "tests/support/game/GameStatics.h"

namespace {

// The test clock and the minTimeAway and maxTimeAway values below all count in milliseconds, so
// 300000 there is 5 * MINUTE.
constexpr int64_t MINUTE = 60000;

// Boot and ShutDown work as a pair around one run of the game. The clock and the preferences
// outlive that pair, which lets a test end one run and look at the next.
class OfflineGame : public haul::test::GameFixtureBase {
protected:
    // Epoch milliseconds, moved only by the tests. Stepping frames does not advance it, so the
    // time away is exactly what a test adds.
    int64_t m_now = 1'750'000'000'000;

    void SetUp() override {
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Physics::ResetSettings();
        engine::Display::SetSize(540, 960);
        engine::PlayerPrefs::DeleteAll();
        // Set before Boot because the check on start-up already reads the time. The lambda
        // captures the fixture, so TearDown has to take it out again.
        VTCore::Utils::TimeUtils::SetClockForTests([this] { return m_now; });
        Boot();
    }
    void TearDown() override {
        // The game goes down while the test clock is still in place. The preferences are wiped
        // last, so nothing written on the way down reaches the next test.
        ShutDown();
        VTCore::Utils::TimeUtils::SetClockForTests({});
        engine::AssetDatabase::Clear();
        engine::PlayerPrefs::DeleteAll();
    }

    /// A fresh process over the same preferences store: statics reset, content set up, the
    /// offline rate 10 per minute counted between 5 minutes and 2 hours.
    void Boot() {
        m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
        haul::test::ResetGameStatics();
        VTCore::UI::PopUpBase::ResetForTests();
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        // Replaces the shipped figures, so the expected amounts hold whatever the real balance is.
        // It has to come after the content is prepared and before the scene loads. At 10 a minute,
        // 20 minutes away is worth 200.
        engine::AssetDatabase::SetInMemory("data/economy/OfflineUpgrade", R"({"type": "OfflineUpgrade", "fields": {
            "cost": {"startingValue": 250, "multiplier": 1.5, "linearInc": 30},
            "StartOfflineEarningsPerMin": 10, "minTimeAway": 300000, "maxTimeAway": 7200000,
            "offlineEarningsMultiplier": 2.5}})");
        engine::Physics::Install();
        // The runtime is handed a plain pointer while the fixture keeps ownership, so ShutDown
        // must unregister the event system before freeing it.
        m_events = std::make_unique<engine::EventSystem>();
        engine::Runtime::Get().AddSubsystem(m_events.get());
        ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
        // The first frame lets the boot finish. The tests look for the pop-up straight after Boot
        // and rely on this.
        Step();
    }
    // Leaves the preferences alone on purpose: they are what the next Boot reads as the saved
    // game. The removal is skipped if Boot stopped before it made an event system.
    void ShutDown() {
        if (m_events) engine::Runtime::Get().RemoveSubsystem(m_events.get());
        // The world is destroyed first, so the event system object still exists while the world's
        // objects are torn down.
        m_world.reset();
        m_events.reset();
        engine::Physics::Uninstall();
        engine::Physics::ResetSettings();
        VTCore::UI::PopUpBase::ResetForTests();
        haul::test::ResetGameStatics();
    }
    /// The phone pauses the app (the boot component stamps the time and saves) and later ends
    /// the process; the game is started again `away` after the pause.
    void KilledInTheBackgroundFor(int64_t away) {
        // The stamp is taken at the present m_now, before `away` is added, so the difference seen
        // by the next run is exact.
        engine::Runtime::Get().SetApplicationPaused(true);
        // Comes before the pause flag is lifted. With the world still up, the old run would see a
        // resume and make its own check.
        ShutDown();
        engine::Runtime::Get().SetApplicationPaused(false); // the new process starts in front
        m_now += away;
        Boot();
    }
    // The same process goes on here: no statics are reset and nothing is loaded again, so this
    // takes the resume path and not the start-up one. The closing Step gives the pop-up a frame to
    // appear.
    void BackgroundFor(int64_t away) {
        engine::Runtime::Get().SetApplicationPaused(true);
        m_now += away;
        engine::Runtime::Get().SetApplicationPaused(false);
        Step();
    }

    // Searched for afresh on each call, so null means no pop-up exists now. A pointer kept from
    // before a close or a restart must not be used afterwards.
    static OfflineEarningsScreen* Popup() { return engine::FindObjectOfType<OfflineEarningsScreen>(); }
    static UI::Screen* Top() {
        return UI::ScreenManager::HasInstance() ? UI::ScreenManager::Instance()->GetCurrentScreen() : nullptr;
    }
    static TruckController* Truck() {
        return GameManager::HasInstance() ? GameManager::Instance()->GetTruckController() : nullptr;
    }
    // Depth first, with a parent tested before its children. The root itself can match, and if a
    // name occurs twice the first in child order wins.
    static engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        for (engine::Transform* child : root->transform()->children())
            if (engine::GameObject* found = FindDeep(child->gameObject(), name)) return found;
        return nullptr;
    }
    /// A one-frame press and its release on the centre of a UI element, through the event system.
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        engine::Rect r = go->GetComponent<engine::RectTransform>()->GetScreenRect();
        // The screen rectangle and the input position share one coordinate system, so the centre
        // needs no conversion.
        engine::Input::SetPosition({r.x + r.width / 2.0f, r.y + r.height / 2.0f});
        // Held and released in separate frames, because the event system must see one frame with
        // the press down and a later one with it up to make a click.
        engine::Input::SetHeld(engine::InputChannel::Scripted, true);
        Step();
        engine::Input::SetHeld(engine::InputChannel::Scripted, false);
        Step();
    }
    // Reads the bank in memory. It proves that something was saved only after a new Boot.
    static int64_t Money() { return VTGameplay::SimpleBank::Instance()->Money(); }

    std::unique_ptr<engine::EventSystem> m_events;
};

} // namespace

TEST_F(OfflineGame, ReturningAfterTheProcessEndedOffersTheTimeAwayOverTheStartScreen) {
    ASSERT_EQ(Popup(), nullptr) << "a first start has no stamp";
    // 75 whole minutes at 10 give 750. The 30 seconds over earn nothing, since counting them would
    // give 755.
    KilledInTheBackgroundFor(75 * MINUTE + 30000);

    OfflineEarningsScreen* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Amount(), 750);
    // The pop-up is not a screen of the screen manager, so the start screen is still the current
    // one beneath it.
    auto* start = dynamic_cast<StartScreen*>(Top());
    ASSERT_NE(start, nullptr);
    ASSERT_NE(Truck(), nullptr);
    EXPECT_TRUE(Truck()->IsPaused());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Vantor::GetLong("time_bank", -1), 0);

    // The pop-up takes the presses meant for the start screen below it.
    Tap(FindDeep(start->gameObject(), "Hint"));
    // Some more frames, so that a start set off late by the press would show as well.
    Step(30);
    EXPECT_FALSE(start->GameHasStarted());

    Tap(FindDeep(popup->gameObject(), "Collect"));
    Simulate(0.6f);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Money(), 750);
    EXPECT_FALSE(Truck()->IsPaused());

    // The same press that did nothing before now starts the game, which shows that the pop-up had
    // stopped it and that Tap had not simply missed.
    Tap(FindDeep(start->gameObject(), "Hint"));
    EXPECT_TRUE(start->GameHasStarted());

    // The old world goes here, and `popup` and `start` with it. Neither is used after this point.
    KilledInTheBackgroundFor(MINUTE);
    EXPECT_EQ(Popup(), nullptr) << "a minute is under the minimum";
    EXPECT_EQ(Money(), 750) << "the collected coins were saved";
}

TEST_F(OfflineGame, ResumingMidDriveFreezesTheTruckUntilThePopUpCloses) {
    VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
    ASSERT_TRUE(RunUntil([] { return dynamic_cast<GameScreen*>(Top()) != nullptr; }, 2.0f));
    // Stays held to the end of the test. The truck therefore stands still in spite of the press,
    // and drives on after the close without a new one.
    engine::Input::SetHeld(engine::InputChannel::Scripted, true);
    Simulate(1.0f);
    ASSERT_NE(Truck(), nullptr);
    ASSERT_GT(Truck()->Speed(), 0.0f);

    BackgroundFor(20 * MINUTE);
    OfflineEarningsScreen* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Amount(), 200);
    // Taken once the pop-up is up, as the mark for both checks: no movement while it is open,
    // movement after it has closed.
    const float distance = Truck()->DistanceAlongSpline();
    Simulate(1.0f);
    EXPECT_FLOAT_EQ(Truck()->DistanceAlongSpline(), distance) << "the truck stands still while the pop-up is up";

    // A screen opened under the same canvas after the pop-up does not cover it.
    GameScreenManager::ReplaceScreen(GameScreenManager::GAMEPLAY_SCREEN, false);
    Step();
    engine::Transform* canvas = popup->transform()->parent();
    ASSERT_NE(canvas, nullptr);
    // Later siblings are drawn over earlier ones, so being the last child keeps the pop-up on top
    // of the new screen.
    EXPECT_EQ(popup->transform()->GetSiblingIndex(), static_cast<int>(canvas->children().size()) - 1);

    popup->OnClosedPopUpPressed();
    Simulate(0.6f);
    EXPECT_EQ(Money(), 0) << "closing without collecting forfeits the amount";
    // The first 0.6 seconds cover the closing. This further half second gives the freed truck time
    // to move.
    Simulate(0.5f);
    EXPECT_GT(Truck()->DistanceAlongSpline(), distance);
}

TEST_F(OfflineGame, TheAutoplayBotCollectsThePopUpAndDrivesOn) {
    KilledInTheBackgroundFor(30 * MINUTE);
    ASSERT_NE(Popup(), nullptr);
    AutoplayBot bot;
    // Read before the bot runs, because buying a level changes the price of the next one.
    const int64_t fuelPrice = UpgradeManager::Instance()->GetCost(UpgradeManager::FUEL);
    auto driving = [] { return Truck() && Truck()->State() == TruckController::TruckState::DRIVING; };
    bool drove = false;
    // Stops at the first driving frame. The limit of 600 keeps a bot that gets stuck from hanging
    // the test.
    for (int i = 0; i < 600 && !drove; ++i) {
        // The bot acts ahead of the frame, so that the Step after it sees its input.
        bot.BeforeFrame();
        Step();
        drove = driving();
    }
    EXPECT_TRUE(drove);
    // 300 collected; then, on the start screen, the cheapest upgrade it could pay for.
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::FUEL), 2);
    EXPECT_EQ(Money(), 300 - fuelPrice);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(OfflineGame, PopUpTextsFitTheirBoxesForLargeAmounts) {
    KilledInTheBackgroundFor(30 * MINUTE);
    OfflineEarningsScreen* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // Replaces the 300 that the 30 minutes earned. The time away serves only to bring the pop-up
    // up.
    popup->Configure(999999); // two hours at over 8,000 a minute
    Simulate(0.5f);           // past the intro's scaling
    const engine::Rect canvas = UI::ScreenManager::Instance()->GetCanvas()->pixelRect();
    // A stack in place of recursion: each object taken off puts its children on, so the whole
    // pop-up is visited, root included.
    std::vector<engine::GameObject*> todo{popup->gameObject()};
    while (!todo.empty()) {
        engine::GameObject* go = todo.back();
        todo.pop_back();
        for (engine::Transform* c : go->transform()->children()) todo.push_back(c->gameObject());
        SCOPED_TRACE(go->name());
        if (auto* text = go->GetComponent<engine::Text>()) {
            const engine::Rect r = text->rectTransform()->rect();
            // The unit of slack allows for rounding in the text measurement.
            EXPECT_LE(text->preferredSize().x, r.width + 1.0f) << text->text();
            EXPECT_LE(text->preferredSize().y, r.height + 1.0f) << text->text();
        }
        // Only the left and right edges are held to the canvas; height is checked for texts alone,
        // against their own boxes.
        const engine::Rect s = go->GetComponent<engine::RectTransform>()->GetScreenRect();
        EXPECT_GE(s.x, canvas.x - 0.5f);
        EXPECT_LE(s.x + s.width, canvas.x + canvas.width + 0.5f);
    }
}

TEST_F(OfflineGame, TheBackButtonClosesThePopUpWithoutPaying) {
    // Worth 300, so a balance of 0 at the end shows that the back button forfeits it.
    KilledInTheBackgroundFor(30 * MINUTE);
    ASSERT_NE(Popup(), nullptr);
    engine::Input::PressBack(); // as the window reports Escape or a phone's back key
    Step();
    Simulate(0.6f);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Money(), 0);
    ASSERT_NE(Truck(), nullptr);
    EXPECT_FALSE(Truck()->IsPaused());
}
