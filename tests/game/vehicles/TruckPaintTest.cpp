// Which truck paints the stars earned so far unlock.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/session/GameManager.h"
#include "game/flow/LevelStars.h"
#include "game/vehicles/TruckPaint.h"

namespace {

using engine::PlayerPrefs;

// Each row writes a saved game straight into PlayerPrefs, then checks two steps apart: summing the
// stars, and turning a sum into paint indices.
TEST(TruckPaint, TheStarsEarnedOnTruckAndTrainLevelsUnlockThePaintsFromTheirThresholds) {
    // A threshold counts as reached when the total equals it: 9 stars give paint 0 alone, 10 give
    // paints 0 and 1, and 45 give all four.
    const std::vector<int> thresholds = {0, 10, 25, 45};
    struct Case {
        const char* name;
        int levelNum, trainLevelNum;
        std::vector<std::pair<std::string, int>> bests;
        int total;
        std::vector<int> unlocked;
    };
    const auto threes = [](bool train, int from, int count) {
        std::vector<std::pair<std::string, int>> bests;
        // The keys come from LevelStars::BestKey, so the rows store stars under the same names the
        // game uses.
        for (int i = from; i < from + count; ++i) bests.emplace_back(LevelStars::BestKey(train, i), 3);
        return bests;
    };
    const auto join = [](std::vector<std::pair<std::string, int>> a,
                         const std::vector<std::pair<std::string, int>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In the train row, five truck levels and two train levels at 3 stars make 15 + 6 = 21, which
    // passes 10 but not 25.
    const Case cases[] = {
        {"a new game", 0, 0, {}, 0, {0}},
        {"one short of the first colour",
         3,
         0,
         join(threes(false, 0, 2), {{LevelStars::BestKey(false, 2), 3}}),
         9,
         {0}},
        {"the first colour exactly", 4, 0, join(threes(false, 0, 3), {{LevelStars::BestKey(false, 3), 1}}), 10, {0, 1}},
        {"train levels count too", 5, 2, join(threes(false, 0, 5), threes(true, 0, 2)), 21, {0, 1}},
        {"levels not reached yet do not count", 2, 0, threes(false, 0, 9), 9, {0}},
        {"every paint", 20, 0, threes(false, 0, 15), 45, {0, 1, 2, 3}},
        {"a damaged level number", 2'000'000'000, 0, threes(false, 0, 2), 6, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stars left from the row before would be added to this row's total.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.levelNum);
        PlayerPrefs::SetInt(GameManager::TRAIN_LEVEL_KEY, c.trainLevelNum);
        for (const auto& [key, stars] : c.bests) PlayerPrefs::SetInt(key, stars);
        EXPECT_EQ(TruckPaint::TotalStars(), c.total);
        // The expected total is passed in, not the computed one, so a wrong sum does not also fail
        // this check.
        EXPECT_EQ(TruckPaint::Unlocked(thresholds, c.total), c.unlocked);
    }
    PlayerPrefs::DeleteAll();
}

} // namespace
