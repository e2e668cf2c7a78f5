/*
 * Checks what a drive earns and when it is paid: the amount counted up on the level-complete
 * screen, the badge beside it, the payment on continue, and the coins flying to the next screen.
 * The fixture sets the truck's place, the bonus and the tank, then opens the screen, so a test
 * calls UseEconomy and Launch before Open. Time then runs through Step, Simulate or RunUntil while
 * the tests read the text, the bank and the count of RestartedGame events. The empty-truck screen
 * is held to simpler rules: a plain share, one restart and no payment.
 */
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "savedata/SimpleBank.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

using Status = LevelCompleteScreen::LevelCompleteStatus;

/// Notes the bank's money at the moment the restart is announced.
struct RestartProbe {
    // Starts at a value that no expected balance has, so a restart that was never announced can't
    // pass for one announced with 0 in the bank.
    int64_t moneyAtRestart = -1;
    void OnRestart() { moneyAtRestart = VTGameplay::SimpleBank::Instance()->Money(); }
};

class EarningsTest : public ScreensTest {
protected:
    // Unsubscribes before the base teardown, because the event would otherwise keep a pointer to
    // m_probe after the fixture is gone. It runs for tests that never called WatchRestart too.
    void TearDown() override {
        GameplayEvents::RestartedGame.Unsubscribe({&m_probe, &RestartProbe::OnRestart});
        ScreensTest::TearDown();
    }
    /// The level-complete screen opened as the game manager opens it, for a drive that got
    /// `share` of the way with the given bonus and tank.
    LevelCompleteScreen* Open(Status status, float share, bool bonus, bool outOfFuel) {
        // Place, bonus and fuel are all set before the screen is created and configured, so the
        // amounts are worked out from this case's values.
        PlaceTruckAt(share);
        Gm()->SetGotTimeBonus(bonus);
        VehicleTestAccess::SetFuel(*TruckCtl(), outOfFuel ? 0.0f : 100.0f);
        auto* screen =
            dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
        // A failed cast leaves screen null and skips Config; callers assert on the returned
        // pointer.
        if (screen) screen->Config(status);
        return screen;
    }
    bool CaptionShown(LevelCompleteScreen* s, const std::string& name) {
        engine::GameObject* go = FindDeep(s->gameObject(), name);
        return go && go->activeSelf();
    }
    int64_t Money() { return VTGameplay::SimpleBank::Instance()->Money(); }
    void WatchRestart() { GameplayEvents::RestartedGame.Subscribe({&m_probe, &RestartProbe::OnRestart}); }

    RestartProbe m_probe;
};

// The amount is share times coin value, times the loss share on a failure, and a bonus doubles it
// twice. Failed halfway gives 0.5 * 90 * 0.5 = 22.5, shown as $22. Failed with bonus gives 100 *
// 0.5 = 50, then $100, then $200. A share of 1.3 counts as 1, so it pays $100 and not $130.
TEST_F(EarningsTest, AmountsFollowTheShareTheBonusAndTheLossShare) {
    struct Case {
        const char* name;
        Status status;
        float share, coinValue, lossShare;
        bool bonus, outOfFuel;
        const char* shown;
        const char* secondLater;
        // Both are false for a failure with a dry tank: neither caption belongs to that ending.
        bool complete, failed; // captions on show
    };
    const Case cases[] = {
        {"complete", Status::LEVEL_COMPLETE, 1.0f, 100, 0.5f, false, false, "$100", "$100", true, false},
        {"complete with bonus", Status::LEVEL_COMPLETE, 1.0f, 100, 0.5f, true, false, "$200", "$400", true, false},
        {"past the finish", Status::LEVEL_COMPLETE, 1.3f, 100, 0.5f, false, false, "$100", "$100", true, false},
        {"failed halfway", Status::LEVEL_FAIL, 0.5f, 90, 0.5f, false, false, "$22", "$22", false, true},
        {"failed dry", Status::LEVEL_FAIL, 0.5f, 90, 0.5f, false, true, "$22", "$22", false, false},
        {"failed with bonus", Status::LEVEL_FAIL, 1.0f, 100, 0.5f, true, true, "$100", "$200", false, false},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once and will run TearDown once more after the loop,
        // so each pass closes the open world first and leaves a new one open.
        SCOPED_TRACE(c.name);
        // A fresh game per case: the economy is read when the game starts.
        TearDown();
        SetUp();
        UseEconomy(c.coinValue, c.lossShare);
        Launch();
        LevelCompleteScreen* s = Open(c.status, c.share, c.bonus, c.outOfFuel);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->EarningsText(), "$0") << "counts up from nothing";
        EXPECT_EQ(CaptionShown(s, "CompleteText"), c.complete);
        EXPECT_EQ(CaptionShown(s, "FailedText"), c.failed);
        // Just past the end of the count the first amount stands. It must still stand 0.9 s later
        // and have changed after another 0.2 s, which puts the second doubling between about 0.92
        // and 1.12 s after the count.
        Simulate(s->SequenceTiming().countSeconds + 0.02f);
        EXPECT_EQ(s->EarningsText(), c.shown);
        Simulate(0.9f);
        EXPECT_EQ(s->EarningsText(), c.shown);
        Simulate(0.2f);
        EXPECT_EQ(s->EarningsText(), c.secondLater);
        EXPECT_EQ("$" + std::to_string(s->FinalAmount()), c.secondLater);
    }
}

TEST_F(EarningsTest, ContinuePaysAfterTheRestartWhatIsShownAndOnlyOnce) {
    UseEconomy(100, 0.5f);
    Launch();
    WatchRestart();
    LevelCompleteScreen* s = Open(Status::LEVEL_COMPLETE, 1.0f, true, false);
    ASSERT_NE(s, nullptr);
    // Waits until the sequence is over, so the first press below continues at once instead of
    // completing the count.
    ASSERT_TRUE(RunUntil([&] { return s->SequenceComplete(); }, 3.0f));
    ASSERT_EQ(s->EarningsText(), "$400");
    s->OnContinuePressed();
    // The restart is announced while the bank is still at 0, and the 400 arrives afterwards.
    EXPECT_EQ(m_probe.moneyAtRestart, 0);
    EXPECT_EQ(Money(), 400);
    EXPECT_EQ(CountOf("RestartedGame"), 1);
    // A repeated press on the same screen must neither pay nor restart again.
    s->OnContinuePressed();
    EXPECT_EQ(Money(), 400);
    EXPECT_EQ(CountOf("RestartedGame"), 1);
}

// A tap while the earnings sequence runs completes it; the next one continues and pays what
// is on show then. The quick-delivery badge only ever names the factor of the amount beside it.
TEST_F(EarningsTest, ATapAtAnyMomentOfTheSequencePaysWhatTheScreenShows) {
    struct Case {
        const char* name;
        bool bonus;
        float tapAt; // seconds after the screen opened; negative: no tap until it is done
    };
    std::vector<Case> cases;
    // Two bonus settings times nine moments give 18 cases. The moments sit close on both sides of
    // 0.6 s and 1.6 s, where the amount on show is about to change or has just changed.
    for (bool bonus : {false, true})
        for (float at : {0.0f, 0.1f, 0.3f, 0.59f, 0.65f, 1.0f, 1.55f, 1.65f, -1.0f})
            cases.push_back({bonus ? "bonus" : "no bonus", bonus, at});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", tap at " << c.tapAt << " s");
        TearDown();
        SetUp();
        UseEconomy(100, 0.5f);
        Launch();
        LevelCompleteScreen* s = Open(Status::LEVEL_COMPLETE, 1.0f, c.bonus, false);
        ASSERT_NE(s, nullptr);
        const int64_t full = c.bonus ? 400 : 100;
        const int restarts = CountOf("RestartedGame");
        // Every frame: a badge on show names the factor of the amount beside it.
        const auto badgeHonest = [&] {
            // A hidden badge makes no claim, so there is nothing to compare; whether it should be
            // on show is checked after the tap.
            if (!s->BadgeShown()) return;
            const int64_t shown = s->MoneyEarnt();
            // With a base of 100, the badge for factor 4 must stand beside 400 and the one for
            // factor 2 beside 200. Any other pairing fails on the frame where it appears.
            if (s->BadgeText() == LevelCompleteScreen::BonusBadgeText(4)) {
                EXPECT_EQ(shown, 400);
            } else {
                EXPECT_EQ(s->BadgeText(), LevelCompleteScreen::BonusBadgeText(2));
                EXPECT_EQ(shown, 200);
            }
        };
        float t = 0.0f;
        // The negative moment becomes 3 s, by which time the sequence has finished by itself.
        const float until = c.tapAt >= 0.0f ? c.tapAt : 3.0f;
        // The small margin keeps rounding in the summed frame times from adding one more frame. A
        // tap at 0 skips the loop and lands before the screen's first frame.
        while (t + 1e-4f < until) {
            Step();
            t += engine::Time::deltaTime();
            badgeHonest();
        }
        // Read before the tap, since the tap itself completes a running sequence. It decides
        // whether one press or two are needed to continue.
        const bool wasRunning = !s->SequenceComplete();
        s->OnContinuePressed();
        badgeHonest();
        EXPECT_EQ(s->EarningsText(), "$" + std::to_string(full)) << "the whole amount on show";
        EXPECT_EQ(s->BadgeShown(), c.bonus);
        if (wasRunning) {
            EXPECT_EQ(CountOf("RestartedGame"), restarts) << "the first tap only completes the count";
            EXPECT_EQ(Money(), 0);
            s->OnContinuePressed();
        }
        EXPECT_EQ(CountOf("RestartedGame"), restarts + 1);
        EXPECT_EQ(Money(), full) << "paid what was shown";
        // Leaves time for a late or second payment to show up in the balance.
        Simulate(2.0f);
        EXPECT_EQ(Money(), full);
    }
}

TEST_F(EarningsTest, TheContinueButtonIsPressedThroughTheScreen) {
    UseEconomy(100, 0.5f);
    Launch();
    LevelCompleteScreen* s = Open(Status::LEVEL_COMPLETE, 1.0f, false, false);
    ASSERT_NE(s, nullptr);
    engine::GameObject* button = FindDeep(s->gameObject(), "ContinueButton");
    ASSERT_NE(button, nullptr);
    // Taps while the amount is still counting, so the first tap through the real button has to
    // complete the sequence and not continue.
    Simulate(0.3f);
    TapAt(CentreOf(button->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(CountOf("RestartedGame"), 0) << "a tap during the count completes it";
    EXPECT_EQ(s->EarningsText(), "$100");
    Step();
    TapAt(CentreOf(button->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(CountOf("RestartedGame"), 1);
    EXPECT_EQ(Money(), 100);
}

// A quarter of the way at a coin value of 100 gives $25. The bonus is switched on and the loss
// share is 0.5, so applying either would show up as a different amount.
TEST_F(EarningsTest, EmptyTruckShowsTheShareOfTheCoinValueAndRestartsOnce) {
    UseEconomy(100, 0.5f);
    Launch();
    PlaceTruckAt(0.25f);
    Gm()->SetGotTimeBonus(true); // no bonus and no loss share here
    auto* s = dynamic_cast<EmptyTruckScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::TRUCK_IS_EMPTY));
    ASSERT_NE(s, nullptr);
    s->Config();
    EXPECT_EQ(s->EarningsText(), "$25");
    EXPECT_EQ(s->MoneyEarnt(), 25);
    engine::GameObject* button = FindDeep(s->gameObject(), "RestartButton");
    ASSERT_NE(button, nullptr);
    TapAt(CentreOf(button->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(CountOf("RestartedGame"), 1);
    EXPECT_FALSE(Gm()->HasCompletedLevel());
    // Called directly after the button has already restarted the game: the event count has to stay
    // at 1.
    s->RestartLevel();
    EXPECT_EQ(CountOf("RestartedGame"), 1);
    EXPECT_EQ(Money(), 0) << "the empty truck's amount is not paid";
}

} // namespace

TEST_F(EarningsTest, ContinueSendsCoinsFromTheEarningsIntoTheMoneyCounterOfTheNextScreen) {
    UseEconomy(100, 0.5f);
    Launch();
    LevelCompleteScreen* s = Open(Status::LEVEL_COMPLETE, 1.0f, false, false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(RunUntil([&] { return s->SequenceComplete(); }, 3.0f));
    // The coin's place is taken before the press, while the screen that holds it is sure to exist.
    const glm::vec2 from = CentreOf(FindDeep(s->gameObject(), "Coin")->GetComponent<engine::RectTransform>());
    s->OnContinuePressed();
    CoinFlight* flight = engine::FindObjectOfType<CoinFlight>();
    ASSERT_NE(flight, nullptr) << "the flight outlives the screen that started it";
    EXPECT_EQ(flight->CoinCount(), CoinFlight::CoinsFor(100));
    // The reference turns false once the flight is destroyed, which the wait at the end relies on;
    // a plain pointer could not tell.
    engine::Ref<CoinFlight> alive = flight;
    // The next level's start screen takes over; the coins head for its counter.
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<StartScreen>() != nullptr; }, 2.0f));
    Step();
    ASSERT_TRUE(alive && alive->HasTarget());
    auto* counter = FindDeep(TopScreen()->gameObject(), "CoinIcon")->GetComponent<engine::RectTransform>();
    EXPECT_LT(glm::distance(alive->TargetPixels(), CentreOf(counter)), 1.0f);
    // The target must also lie well away from the start, so a flight that aims at its own origin
    // can't pass.
    EXPECT_GT(glm::distance(from, alive->TargetPixels()), 100.0f);
    ASSERT_TRUE(RunUntil([&] { return !alive; }, CoinFlight::FLIGHT_SECONDS + 1.5f)) << "the flight ends";
    EXPECT_EQ(Money(), 100);
}

// The listed counts equal the number of binary digits in the amount: 100 has 7 and 1000 has 10.
// The ends are bounded: 0 still sends one coin, and two to the power of 40 gives MAX_COINS.
TEST(CoinFlightCount, GrowsWithTheAmountWithinItsBounds) {
    const std::pair<int64_t, int> cases[] = {{0, 1},   {1, 1},     {2, 2},
                                             {100, 7}, {1000, 10}, {int64_t{1} << 40, CoinFlight::MAX_COINS}};
    for (const auto& [amount, coins] : cases) EXPECT_EQ(CoinFlight::CoinsFor(amount), coins) << amount;
}
