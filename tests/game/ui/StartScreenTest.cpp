/*
 * Checks what the start screen shows, which presses on it start the drive, and how it gives way to
 * the gameplay screen and returns after a level. Saved levels and best stars are written between
 * SetUp and the launch, so that the game starts up with them in place. Input then goes in as raw
 * touch events, as taps or holds at an element's centre, or through AutoplayBot. The count of
 * GameStarted events is the main evidence: it has to stay at 0 after a press on a control and
 * reach 1 after a press on the drive area. Tests that loop over start-up states rebuild the
 * fixture for each case.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/GameManager.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "engine/platform/Display.h"
#include "engine/scene/Scene.h"
#include "game/ui/UpgradeButton.h"
#include "game/flow/LevelStars.h"
#include "game/ui/LevelMap.h"
#include "game/vehicles/PaintButton.h"
#include "game/vehicles/TruckDecal.h"
#include "game/vehicles/TruckPaint.h"
#include "engine/ui/Image.h"
#include "savedata/SavedKeys.h"
#include "savedata/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

using VTGameplay::TouchArea;
using State = TruckController::TruckState;

// Returns an empty string when the object or its text is missing, so a comparison with a real
// label fails with a message instead of crashing on a null pointer.
std::string LabelText(UI::Screen* s, const std::string& object) {
    engine::GameObject* go = ScreensTestAccess::Find(s, object);
    auto* text = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
    return text ? text->text() : "";
}

} // namespace

TEST_F(ScreensTest, LevelLabelsCountFromOne) {
    // The saved level is an index from zero: 0 has to read "LEVEL 1" and 4 "LEVEL 5".
    for (int saved : {0, 4}) {
        SCOPED_TRACE(saved);
        TearDown();
        SetUp();
        // Written before the game is started below; written later, it could miss the moment the
        // level is read.
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, saved);
        StartDriving();
        const std::string expected = "LEVEL " + std::to_string(saved + 1);
        auto* game = TopScreenAs<GameScreen>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->LevelLabel(), expected);
        EXPECT_EQ(LabelText(game, "Level"), expected);
        // No level was finished in between, so the start screen has to name the same level as the
        // gameplay screen did.
        Gm()->ShowStartScreen(false);
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        Step();
        EXPECT_EQ(start->LevelLabel(), expected);
        EXPECT_EQ(LabelText(start, "LevelText"), expected);
    }
}

TEST_F(ScreensTest, OnlyTheFirstPressDownStartsTheGame) {
    Launch();
    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    // Drops what the launch logged, so that the single "press down" counted at the end can come
    // only from the events sent below.
    m_world->ClearLog();
    // A release without a press before it must not start anything.
    TouchArea::SendInputEvent(TouchArea::UP);
    EXPECT_EQ(CountOf("GameStarted"), 0);
    EXPECT_FALSE(start->GameHasStarted());
    // Two presses without a frame between them, then a third after a frame: the repeat has to be
    // ignored both at once and once the game has moved on.
    TouchArea::SendInputEvent(TouchArea::DOWN);
    TouchArea::SendInputEvent(TouchArea::DOWN);
    Step();
    TouchArea::SendInputEvent(TouchArea::DOWN);
    EXPECT_EQ(CountOf("GameStarted"), 1);
    EXPECT_EQ(m_world->LogCount("press down"), 1);
    EXPECT_EQ(TruckCtl()->State(), State::DRIVING);
}

TEST_F(ScreensTest, TheTruckStartsAtOnceAndTheGameplayScreenFollowsTheLeavingAnimation) {
    Launch();
    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->GetUIAnimator(), nullptr);
    // The length is read from the animator, so the test follows a change to the animation. It must
    // exceed 0.1, or the first wait below would be zero or negative.
    const float length = start->GetUIAnimator()->StateLength(StartScreen::START_OUT_STATE);
    ASSERT_GT(length, 0.1f);
    start->StartGame();
    EXPECT_EQ(TruckCtl()->State(), State::DRIVING);
    EXPECT_TRUE(start->GetUIAnimator()->IsPlaying(StartScreen::START_OUT_STATE));
    // Looks just before and just after the end: for an animation of 0.5 seconds, the start screen
    // is still on top at 0.4 and the gameplay screen has replaced it at 0.6.
    Simulate(length - 0.1f);
    EXPECT_EQ(TopScreen(), start);
    Simulate(0.2f);
    EXPECT_NE(TopScreenAs<GameScreen>(), nullptr);
}

TEST_F(ScreensTest, APressOnTheScreenStartsButAPressOnTheSettingsButtonDoesNot) {
    Launch();
    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    Step();
    TapAt(CentreOf(ScreensTestAccess::Find(start, "Settings")->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(CountOf("GameStarted"), 0);
    // The button opened the settings panel over the screen; the back key closes it again.
    ASSERT_NE(SettingsPanel::Current(), nullptr);
    // The panel has to be gone before the next tap, or that tap would test the panel and not the
    // start screen. The half second leaves time for it to close.
    engine::Input::PressBack();
    Simulate(0.5f);
    ASSERT_EQ(SettingsPanel::Current(), nullptr);
    EXPECT_EQ(CountOf("GameStarted"), 0);
    TapAt(CentreOf(ScreensTestAccess::Find(start, "Coins")->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(CountOf("GameStarted"), 1) << "the money display does not catch presses";
}

TEST_F(ScreensTest, ACardThePlayerCannotPayForShakesAndSaysWhatIsMissingAndAHoldElsewhereDrives) {
    struct Case {
        const char* card;
        int64_t money;
    };
    // The first two cards are tried with no money at all; the third with 30, so that the message
    // has to name the difference and not the full cost.
    for (const Case& c : {Case{"UpgradeFuel", 0}, Case{"UpgradePower", 0}, Case{"UpgradeOffline", 30}}) {
        SCOPED_TRACE(c.card);
        TearDown();
        SetUp();
        // Each case expects exactly one GameStarted at its end, so events of the case before must
        // not be counted.
        m_eventLog.clear();
        Launch();
        VTGameplay::SimpleBank::Instance()->AddMoney(c.money);
        Step();
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        engine::GameObject* card = ScreensTestAccess::Find(start, c.card);
        ASSERT_NE(card, nullptr);
        auto* button = card->GetComponent<UpgradeButton>();
        engine::GameObject* need = ScreensTestAccess::FindDeep(card, "Need");
        ASSERT_TRUE(button && need);
        // Taken from the manager rather than written as a number, so the test survives a change of
        // prices. The assertion after it makes sure that the press really is one the player cannot
        // pay for.
        const int64_t cost = UpgradeManager::Instance()->GetCost(button->Type());
        ASSERT_GT(cost, c.money);
        EXPECT_FALSE(need->activeSelf());

        // Held on the card: the refusal shows with the press, not on release, and the drive
        // never starts however long the card is held.
        const glm::vec2 onCard = CentreOf(card->GetComponent<engine::RectTransform>());
        // The position is set before the press begins, so that the press goes down on the card and
        // not where the pointer was last.
        engine::Input::SetPosition(onCard);
        Hold(true);
        Step();
        EXPECT_TRUE(need->activeInHierarchy());
        EXPECT_TRUE(button->IsShaking());
        EXPECT_EQ(need->GetComponentInChildren<engine::Text>()->text(), UpgradeButton::NeedText(cost, c.money));
        // Three seconds of holding, then a release, cover both a start by a long hold and a start
        // on letting go.
        Simulate(3.0f);
        Hold(false);
        Step();
        EXPECT_EQ(CountOf("GameStarted"), 0);
        EXPECT_EQ(Gm()->TruckIsDriving(), false);
        EXPECT_EQ(UpgradeManager::Instance()->GetCost(button->Type()), cost) << "nothing was bought";
        Simulate(1.0f);
        EXPECT_FALSE(need->activeSelf()) << "the message goes again";

        // The middle of the screen, where the cards used to stand, is the drive area.
        TapAt({engine::Display::width() / 2.0f, engine::Display::height() / 2.0f});
        EXPECT_EQ(CountOf("GameStarted"), 1);
    }
    // The message holds the cost less the money in hand, with thousands separated: 1250 - 0 reads
    // $1,250 and 200 - 150 reads $50.
    EXPECT_EQ(UpgradeButton::NeedText(1250, 0), "NEED $1,250");
    EXPECT_EQ(UpgradeButton::NeedText(200, 150), "NEED $50");
}

TEST_F(ScreensTest, APurchasePulsesItsCardAndLeavesTheOthersStill) {
    Launch();
    // The balance has to cover the fuel upgrade, or the tap would be refused and the cost below
    // would not change.
    VTGameplay::SimpleBank::Instance()->AddMoney(1000);
    Step();
    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    auto* fuel = ScreensTestAccess::Find(start, "UpgradeFuel")->GetComponent<UpgradeButton>();
    auto* power = ScreensTestAccess::Find(start, "UpgradePower")->GetComponent<UpgradeButton>();
    // Kept from before the tap: a purchase shows as a different cost for the next one.
    const int64_t cost = UpgradeManager::Instance()->GetCost(UpgradeManager::FUEL);
    TapAt(CentreOf(fuel->GetComponent<engine::RectTransform>()));
    EXPECT_NE(UpgradeManager::Instance()->GetCost(UpgradeManager::FUEL), cost) << "bought";
    EXPECT_TRUE(fuel->IsPulsing());
    EXPECT_FALSE(power->IsPulsing());
    // The scale is sampled early in the pulse, where it must be visibly above 1, and again a
    // second later, where it must be back at 1 so that repeated purchases do not leave the card
    // larger.
    Simulate(0.1f);
    EXPECT_GT(fuel->transform()->localScale().x, 1.01f);
    Simulate(1.0f);
    EXPECT_FALSE(fuel->IsPulsing());
    EXPECT_FLOAT_EQ(fuel->transform()->localScale().x, 1.0f);
    EXPECT_EQ(CountOf("GameStarted"), 0);
}

TEST_F(ScreensTest, ATrainLevelsStartScreenSpeaksOfTheTrainAndSellsOnlyWhatWorksThere) {
    struct Case {
        const char* scene;
        bool train;
    };
    for (const Case& c : {Case{"Main", false}, Case{"train/TrainMain", true}}) {
        SCOPED_TRACE(c.scene);
        TearDown();
        SetUp();
        // Loads the scene by name instead of using Launch, because the case decides between the
        // truck scene and the train scene.
        ASSERT_NE(engine::SceneManager::LoadScene(c.scene), nullptr);
        Step(2);
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        // Makes sure the scene is of the kind the case names; otherwise the expectations below
        // would be checked against the wrong sort of level.
        ASSERT_EQ(Gm()->GetTrain() != nullptr, c.train);
        engine::GameObject* caption = ScreensTestAccess::Find(start, "Subtitle");
        auto* text = caption->GetComponent<engine::Text>();
        EXPECT_EQ(text->text(), c.train ? "DRIVE THE TRAIN TO THE STATION" : "DELIVER THE CARGO");
        const auto* rt = caption->GetComponent<engine::RectTransform>();
        // The text is laid out with the caption's own placement and its width compared with the
        // plate, with one unit allowed for rounding.
        EXPECT_LE(text->Layout(rt->placement()).width, rt->rect().width + 1.0f) << "the caption fits its plate";
        // The train's tank and power are its level's own: only offline earnings work there.
        for (const char* card : {"UpgradeFuel", "UpgradePower"})
            EXPECT_EQ(ScreensTestAccess::Find(start, card)->activeSelf(), !c.train) << card;
        EXPECT_EQ(ScreensTestAccess::Find(start, "Paint")->activeSelf(), !c.train) << "a train has no truck to paint";
        engine::GameObject* offline = ScreensTestAccess::Find(start, "UpgradeOffline");
        EXPECT_TRUE(offline->activeSelf());
        const float x = offline->GetComponent<engine::RectTransform>()->anchoredPosition().x;
        // Comparing two truth values tests both directions: the card is at x = 0 on a train level,
        // and away from it on a truck level, where it shares the row with the other cards.
        EXPECT_EQ(x == 0.0f, c.train) << "a lone card stands in the middle";
    }
}

TEST_F(ScreensTest, TheBotFindsTheStartAreaAndTheContinueButton) {
    Launch();
    Step();
    glm::vec2 p;
    // The point comes back through p, so the search has to succeed before p may be used for a tap.
    ASSERT_TRUE(AutoplayBot::FindTouchPoint(TopScreen(), p));
    TapAt(p);
    EXPECT_EQ(CountOf("GameStarted"), 1);

    auto* complete =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
    ASSERT_NE(complete, nullptr);
    // Set to failed, so that pressing continue restarts the level, which is the event counted at
    // the end.
    complete->Config(LevelCompleteScreen::LEVEL_FAIL);
    Simulate(1.0f);
    // A name that no button calls has to give false; without this, a search that accepts just any
    // button would pass the next check as well.
    EXPECT_FALSE(AutoplayBot::FindButtonPoint(complete, "NoSuchMethod", p));
    ASSERT_TRUE(AutoplayBot::FindButtonPoint(complete, "OnContinuePressed", p));
    TapAt(p);
    EXPECT_EQ(CountOf("RestartedGame"), 1);
}

TEST_F(ScreensTest, TheBotPlaysLevelsThroughTheScreensAndTheStackDoesNotGrow) {
    Launch();
    AutoplayBot bot;
    std::vector<int> stackAtEachStart; // the stack's size whenever a new start screen is on top
    UI::Screen* lastTop = nullptr;
    // The frame limit, 60 * 120 = 7200, ends the loop if the bot gets stuck; the assertion after
    // the loop then reports too few outcomes. At 60 frames a second it is two minutes of play.
    for (int i = 0; i < 60 * 120 && Gm()->OutcomeCount() < 3; ++i) {
        // The bot acts before the frame is stepped, so that its input is there for that frame to
        // handle.
        bot.BeforeFrame();
        Step();
        UI::Screen* top = TopScreen();
        // The stack is measured only in the frame where the top screen changes to a start screen;
        // without the comparison with lastTop, every frame spent waiting there would add an entry.
        if (top != lastTop && dynamic_cast<StartScreen*>(top))
            stackAtEachStart.push_back(UI::ScreenManager::Instance()->GetScreenStackCount());
        lastTop = top;
    }
    ASSERT_EQ(Gm()->OutcomeCount(), 3);
    EXPECT_EQ(m_world->LogCount("press down"), 3);
    // The launch pushes the start screen twice; every later level's start screen takes the
    // place of the last level's end screen.
    EXPECT_EQ(stackAtEachStart, std::vector<int>(3, 2));
}

TEST_F(ScreensTest, EndScreensGoBackToTheStartScreenAndLevelSelectGoesBack) {
    Launch();
    struct Case {
        GameScreenManager::ScreenID screen;
        const char* button;
    };
    for (const Case& c :
         {Case{GameScreenManager::GAME_OVER, "MenuButton"}, Case{GameScreenManager::LEVEL_SELECT, "BackButton"}}) {
        SCOPED_TRACE(c.button);
        // Remembered for the level select case, which has to come back to this very screen object
        // and not to a new one of the same type.
        UI::Screen* under = TopScreen();
        // Level select is pushed so that the screen below stays on the stack for the back button
        // to return to; the game-over screen takes the place of the top one, and its button has to
        // bring up a start screen.
        UI::Screen* s = c.screen == GameScreenManager::LEVEL_SELECT ? GameScreenManager::PushScreen(c.screen)
                                                                    : GameScreenManager::ReplaceScreen(c.screen);
        ASSERT_NE(s, nullptr);
        Step();
        TapAt(CentreOf(ScreensTestAccess::Find(s, c.button)->GetComponent<engine::RectTransform>()));
        ASSERT_NE(TopScreenAs<StartScreen>(), nullptr);
        if (c.screen == GameScreenManager::LEVEL_SELECT) {
            EXPECT_EQ(TopScreen(), under) << "back pops to the screen below, on show again";
            EXPECT_TRUE(under->gameObject()->activeSelf());
        }
    }
    auto* complete =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
    ASSERT_NE(complete, nullptr);
    // Called directly, without a button: this way back must also end on a start screen. The count
    // after it covers the whole test, as none of these routes may begin a drive.
    complete->ResetGame();
    EXPECT_NE(TopScreenAs<StartScreen>(), nullptr);
    EXPECT_EQ(CountOf("GameStarted"), 0);
}

TEST_F(ScreensTest, TheMapShowsTheGroupOfTheCurrentLevelItsBestStarsAndMarksTheCurrentOne) {
    struct Case {
        int levelNum;
        std::vector<std::pair<int, int>> bests; // level index, stars
        const char* caption;
        std::vector<int> stars; // under the five nodes
        int current;            // node
    };
    // Levels go in groups of five, and the current node is the index modulo 5: level index 7 lies
    // in the group 5 to 9, shown as 6-10, at node 2. The last two cases also save a best for the
    // level just before the group (4 and 9), which must not turn up under its nodes.
    const Case cases[] = {
        {0, {}, "LEVELS 1-5", {0, 0, 0, 0, 0}, 0},
        {3, {{0, 3}, {1, 2}, {2, 1}}, "LEVELS 1-5", {3, 2, 1, 0, 0}, 3},
        {7, {{4, 3}, {5, 2}, {6, 3}, {7, 1}}, "LEVELS 6-10", {2, 3, 1, 0, 0}, 2},
        {10, {{9, 3}, {10, 9}}, "LEVELS 11-15", {0, 0, 0, 0, 0}, 0}, // a damaged best reads 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + std::string(" at ") + std::to_string(c.levelNum));
        TearDown();
        SetUp();
        // The level and the bests have to be saved before Launch, so that they are there when the
        // map is first filled.
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.levelNum);
        for (const auto& [level, stars] : c.bests)
            engine::PlayerPrefs::SetInt(LevelStars::BestKey(false, level), stars);
        Launch();
        Step();
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        engine::GameObject* map = ScreensTestAccess::Find(start, "Map");
        ASSERT_NE(map, nullptr);
        auto* levelMap = map->GetComponent<LevelMap>();
        ASSERT_NE(levelMap, nullptr);
        EXPECT_EQ(LabelText(start, "Caption"), c.caption);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("node " + std::to_string(i + 1));
            engine::GameObject* node = ScreensTestAccess::FindDeep(map, "Node" + std::to_string(i + 1));
            ASSERT_NE(node, nullptr);
            // Rounds down to a multiple of five: 7 - 7 % 5 = 5, so the nodes are labelled 6 to 10.
            const int firstOfGroup = c.levelNum - c.levelNum % 5;
            EXPECT_EQ(LabelText(start, "Node" + std::to_string(i + 1)), std::to_string(firstOfGroup + i + 1));
            int lit = 0;
            for (int s = 1; s <= 3; ++s) {
                auto* star =
                    ScreensTestAccess::FindDeep(node, "Star" + std::to_string(s))->GetComponent<engine::Image>();
                // Lit stars are counted by colour, while the shape is checked by position.
                // Together they show that the stars fill from the first one on and that the colour
                // agrees with the shape.
                if (star->color() == levelMap->StarLitColor()) ++lit;
                // Unearned, it is drawn as its outline.
                EXPECT_EQ(star->shape(), s > c.stars[static_cast<size_t>(i)] ? engine::Image::Shape::STAR_RING
                                                                             : engine::Image::Shape::STAR);
            }
            EXPECT_EQ(lit, c.stars[static_cast<size_t>(i)]);
            const float scale = ScreensTestAccess::FindDeep(node, "Dot")->transform()->localScale().x;
            // Compared for each of the five nodes, so a second enlarged dot fails just as a
            // missing one does.
            EXPECT_EQ(scale > 1.0f, i == c.current) << "only the current level is drawn larger";
        }
    }
}

TEST_F(ScreensTest, APressOnTheMapOrThePaintButtonDoesNotDriveAndAHoldElsewhereDoes) {
    struct Case {
        const char* element;
        int starsSaved; // on the first level, as bests of five levels of 3
        int paintAfter; // the paint chosen once it was pressed
    };
    // The paint button is tried without stars, where the press has no other look to move to, and
    // with 15, where it moves to paint 1. The map must leave the paint alone even with 15 stars.
    const Case cases[] = {{"Map", 15, 0}, {"Paint", 0, 0}, {"Paint", 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element + std::string(" with ") + std::to_string(c.starsSaved) + " stars");
        TearDown();
        SetUp();
        m_eventLog.clear();
        // Level index 5 puts the five levels that get bests, 0 to 4, all before the current one.
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 5);
        // Fifteen stars become a best of 3 on each of five levels; zero stars save nothing.
        for (int level = 0; level < c.starsSaved / 3; ++level)
            engine::PlayerPrefs::SetInt(LevelStars::BestKey(false, level), 3);
        Launch();
        Step();
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        engine::GameObject* element = ScreensTestAccess::Find(start, c.element);
        ASSERT_TRUE(element && element->activeInHierarchy());
        engine::Input::SetPosition(CentreOf(element->GetComponent<engine::RectTransform>()));
        Hold(true);
        // Two seconds of holding count as one press: the paint goes from 0 to 1 and no further,
        // and the drive does not start.
        Simulate(2.0f);
        Hold(false);
        Step();
        EXPECT_EQ(CountOf("GameStarted"), 0);
        auto* paint = TruckCtl()->GetComponentInParent<TruckPaint>();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->Shown(), c.paintAfter);
        // The paint on the truck and the saved one are checked separately, because a change of
        // only one would be lost, or appear only, at the next start.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(VTCore::SaveData::SavedKeys::TRUCK_PAINT, 0), c.paintAfter);

        TapAt({engine::Display::width() / 2.0f, engine::Display::height() / 2.0f});
        EXPECT_EQ(CountOf("GameStarted"), 1);
    }
}

// One button chooses the whole look: each press the next paint; past the last paint the paints
// start again and the decal moves on, so every paint meets every decal the stars unlock.
TEST_F(ScreensTest, PressesOnThePaintButtonGoThroughEveryPaintWithEveryDecalAndSayWhatIsNext) {
    struct Case {
        int stars;                       // as bests of 3 on the levels before the current one
        std::vector<const char*> labels; // at the start, then after each press
        const char* needs;               // under the button at the start ("" when hidden)
    };
    // With 12 stars two paints and the stripes are open, which makes four looks; the fourth press
    // returns to plain CLASSIC and the fifth goes on to CHERRY. With 6 stars there is one paint,
    // so each press moves the decal. With none there is a single look, and a press leads back to
    // it.
    const Case cases[] = {
        {0, {"CLASSIC", "CLASSIC"}, "STRIPES AT 5 STARS"},
        {6, {"CLASSIC", "CLASSIC + STRIPES", "CLASSIC"}, "CHERRY AT 10 STARS"},
        {12, {"CLASSIC", "CHERRY", "CLASSIC + STRIPES", "CHERRY + STRIPES", "CLASSIC", "CHERRY"}, "FLAMES AT 15 STARS"},
        {60, {"CLASSIC", "CHERRY", "MINT", "GOLD", "CLASSIC + STRIPES", "CHERRY + STRIPES"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        TearDown();
        SetUp();
        // A third of the stars is the number of levels played, kept to index 19: 12 stars give
        // level 4, while 60 would give 20 and is held at 19. The loop below still saves twenty
        // bests then, the current level's own among them.
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, std::min(c.stars / 3, 19)); // the last truck level
        for (int level = 0; level < c.stars / 3; ++level)
            engine::PlayerPrefs::SetInt(LevelStars::BestKey(false, level), 3);
        Launch();
        Step();
        auto* start = TopScreenAs<StartScreen>();
        ASSERT_NE(start, nullptr);
        engine::GameObject* pill = ScreensTestAccess::Find(start, "Paint");
        ASSERT_NE(pill, nullptr);
        auto* button = pill->GetComponentInParent<PaintButton>();
        ASSERT_NE(button, nullptr);
        engine::GameObject* needs = ScreensTestAccess::FindDeep(pill, "Needs");
        // A hidden line is read as empty text, so a single comparison covers both the wording and
        // whether the line shows.
        EXPECT_EQ(needs->activeSelf() ? needs->GetComponentInChildren<engine::Text>()->text() : std::string(), c.needs);
        auto* paint = TruckCtl()->GetComponentInParent<TruckPaint>();
        for (size_t i = 0; i < c.labels.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i));
            // Pass 0 checks the look before any press; each later pass presses once first, so
            // labels[i] is the look after i presses.
            if (i > 0) button->OnPress();
            EXPECT_EQ(LabelText(start, "Paint"), c.labels[i]);
            // A plus sign in the label means that a decal is named, and Worn() has to be non-null
            // in exactly those cases.
            EXPECT_EQ(paint->Decal().Worn() != nullptr, std::string(c.labels[i]).find('+') != std::string::npos)
                << "the truck wears what the button names";
        }
    }
    // The longest look the button can name fits its label.
    engine::GameObject* label = ScreensTestAccess::FindDeep(ScreensTestAccess::Find(TopScreen(), "Paint"), "Label");
    auto* text = label->GetComponent<engine::Text>();
    const auto* rt = label->GetComponent<engine::RectTransform>();
    // Runs on in the world of the last case. It goes through the complete lists of paints and
    // decals, not just the looks pressed above, so a new long name is measured without a new case.
    const TruckPaint* paint = TruckCtl()->GetComponentInParent<TruckPaint>();
    for (const TruckPaint::Paint& p : paint->Paints())
        for (const TruckDecal::Decal& d : paint->Decal().Decals()) {
            // The text object is reused for each pair, so every look is measured with the label's
            // real font and box.
            text->SetText(PaintButton::LookText(p.m_name, d.m_name));
            EXPECT_LE(text->Layout(rt->placement()).width, rt->rect().width + 1.0f) << text->text();
        }
}
