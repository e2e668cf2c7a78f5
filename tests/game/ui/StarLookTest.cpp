// Stars that read at a glance: an unearned star is drawn as a dim outline, an earned one bright
// over it, on the level-complete screen (the map's are in StartScreenTest).
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/session/GameManager.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "tests/game/ui/ScreensFixture.h"

// The cases run from no star to all three, skipping two, and the star loop checks both states of a
// slot in the case with one star.
TEST_F(ScreensTest, TheLevelCompleteScreenDrawsEveryUnearnedStarAsADimOutlineAndEveryEarnedOneBright) {
    struct Case {
        const char* name;
        LevelCompleteScreen::LevelCompleteStatus status;
        float lostShare; // of the load, taken out of the container before the finish
        int stars;
    };
    const Case cases[] = {
        {"failed", LevelCompleteScreen::LEVEL_FAIL, 0.0f, 0},
        {"most of the load lost", LevelCompleteScreen::LEVEL_COMPLETE, 0.6f, 1},
        {"the whole load delivered", LevelCompleteScreen::LEVEL_COMPLETE, 0.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the body, so each case ends that run and
        // begins its own; the last SetUp is paired with the framework's final TearDown.
        TearDown();
        SetUp();
        Launch();
        CargoManager* cargo = CargoManager::Instance();
        // The second condition matters: before anything is registered, 0 == 0 would end the wait
        // at once with no load.
        ASSERT_TRUE(RunUntil(
            [&] { return cargo->NumberOfItemsInTruck() == cargo->RegisteredCount() && cargo->RegisteredCount() > 0; },
            5.0f))
            << "the load settles in the container";
        // Rounded to whole items: a share of 0.6 of 10 items removes 6, and a share of 0 leaves
        // the loop below without a pass.
        const auto lose = std::lround(c.lostShare * static_cast<float>(cargo->RegisteredCount()));
        for (long i = 0; i < lose; ++i)
            if (CargoItem* item = cargo->Cargos()[static_cast<size_t>(i)].Get()) engine::Destroy(item->gameObject());
        Step();
        PlaceTruckAt(1.0f);
        if (c.status == LevelCompleteScreen::LEVEL_COMPLETE) Gm()->AdvanceToNextLevel(true);
        auto* screen =
            dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
        // The cast gives null for a screen of another type too, so this catches both a missing and
        // a wrong screen.
        ASSERT_NE(screen, nullptr);
        screen->Config(c.status);
        screen->CompleteSequence();
        ASSERT_EQ(screen->StarsEarned(), c.stars);
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("star " + std::to_string(s));
            engine::GameObject* slot = FindDeep(screen->gameObject(), "Star" + std::to_string(s));
            ASSERT_NE(slot, nullptr);
            // Searched under the slot, not the screen, because all three slots have a child of
            // this name.
            engine::GameObject* lit = FindDeep(slot, "Lit");
            ASSERT_NE(lit, nullptr);
            EXPECT_EQ(lit->activeInHierarchy(), s <= c.stars) << "bright when earned";
            // Unearned, the slot still shows: a dim outline of the star, the bright one drawn over it.
            ASSERT_TRUE(slot->activeInHierarchy());
            const auto* outline = slot->GetComponent<engine::Image>();
            const auto* bright = lit->GetComponent<engine::Image>();
            EXPECT_EQ(outline->shape(), engine::Image::Shape::STAR_RING);
            EXPECT_GT(outline->ringThickness(), 0.1f) << "a rim that reads";
            EXPECT_LT(outline->ringThickness(), 0.5f) << "and a hollow inside";
            EXPECT_EQ(bright->shape(), engine::Image::Shape::STAR);
            // The sum of three channels, alpha left out: a limit of 1.2 is an average of 0.4 per
            // channel.
            const auto brightness = [](const engine::Color& k) { return k.r + k.g + k.b; };
            EXPECT_GT(brightness(outline->color()), 1.2f) << "the outline stands out from the dark backdrop";
            EXPECT_GT(brightness(bright->color()), brightness(outline->color())) << "an earned star is the brightest";
        }
    }
}
