// Saved numbers at the ends of their range (a long-played or edited save) stop there: no level
// number, price, rate or payment wraps round to a negative one.
#include <climits>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/StartScreen.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "game/flow/Track.h"
#include "game/vehicles/TruckController.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

TEST_F(FlowTest, TheLargestSavedNumbersStopAtTheirEnds) {
    engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, INT_MAX);
    engine::PlayerPrefs::SetString("BUCKET_USE_STATS", "{\"stats_boot_count\": 2147483647}");
    engine::PlayerPrefs::SetString(
        "BUCKET_UPGRADES", "{\"upgrade_levelFUEL\": 2147483647, \"upgrade_levelOFFLINE_EARNINGS\": -2147483648}");
    Launch();

    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->LevelLabel(), "LEVEL 2147483648");
    UpgradeManager* upgrades = UpgradeManager::Instance();
    EXPECT_GT(upgrades->GetLevelCoinValue(), 0.0f);
    EXPECT_GE(upgrades->GetCost(UpgradeManager::FUEL), 0);
    EXPECT_EQ(Vantor::GetInt("stats_boot_count", 0), INT_MAX);

    VTGameplay::SimpleBank::Instance()->OverrideMoney(INT64_MAX);
    upgrades->Upgrade(UpgradeManager::FUEL);
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), INT_MAX);
    upgrades->GetEarningsPerMinute();

    VTGameplay::SimpleBank::Instance()->OverrideMoney(0);
    auto* complete =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
    ASSERT_NE(complete, nullptr);
    ASSERT_NE(TruckCtl(), nullptr);
    VehicleTestAccess::SetMotion(*TruckCtl(), Track::Instance()->FinishPos(), 0.0f);
    Gm()->SetGotTimeBonus(true);
    complete->Config(LevelCompleteScreen::LEVEL_COMPLETE);
    // The level's worth is past the 32-bit range: it stops at its end, then doubles twice (the
    // first doubling in floats, where the end rounds up to 2^31).
    const int64_t top = 1LL << 31;
    EXPECT_EQ(complete->FinalAmount(), 4 * top);
    Simulate(complete->SequenceTiming().countSeconds + 0.05f);
    EXPECT_EQ(complete->MoneyEarnt(), 2 * top);
    Simulate(1.2f);
    EXPECT_EQ(complete->MoneyEarnt(), 4 * top);
    complete->OnContinuePressed();
    EXPECT_EQ(VTGameplay::SimpleBank::Instance()->Money(), 4 * top);

    Gm()->AdvanceToNextLevel();
    EXPECT_EQ(Gm()->CurrentLevelNum(), INT_MAX);
}

} // namespace
