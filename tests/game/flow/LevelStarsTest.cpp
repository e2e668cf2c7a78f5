// A level's stars from its result, and the best of each level kept on storage.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/LevelStars.h"
#include "savedata/SavedKeys.h"

namespace {

using engine::PlayerPrefs;

// The share is delivered over loaded, and reaching a threshold exactly is enough: 13 of 20 is 65 %
// and stays at one star, 14 of 20 is 70 % and gives two, 19 of 20 is 95 % and gives three.
// Finishing earns one star only if something was delivered, so 2 of 26 gives one and 0 of 26 none.
TEST(LevelStars, ThresholdsOfTheLoadDeliveredAndOfTheTrainsWarnings) {
    const LevelStars::Rules rules; // finished 1, 70 % 2, 95 % 3; no warning 3, up to two 2
    struct Cargo {
        bool finished;
        int loaded, delivered, stars;
    };
    const Cargo cargo[] = {
        {false, 20, 20, 0},                                       // not finished
        {true, 26, 0, 0},                                         // an empty truck
        {true, 0, 0, 0},                                          // nothing was ever loaded
        {true, 26, 2, 1},   {true, 20, 13, 1}, {true, 20, 14, 2}, // 70 % exactly
        {true, 20, 18, 2},  {true, 20, 19, 3},                    // 95 % exactly
        {true, 20, 20, 3},  {true, 10, 12, 3},                    // more than loaded reads as all
    };
    for (const Cargo& c : cargo)
        EXPECT_EQ(LevelStars::ForCargo(rules, c.finished, c.loaded, c.delivered), c.stars)
            << c.delivered << " of " << c.loaded << (c.finished ? ", finished" : "");
    struct Train {
        bool finished;
        int warnings, stars;
    };
    const Train train[] = {{false, 0, 0}, {true, 0, 3}, {true, 1, 2}, {true, 2, 2}, {true, 3, 1}, {true, 40, 1}};
    for (const Train& c : train)
        EXPECT_EQ(LevelStars::ForTrain(rules, c.finished, c.warnings), c.stars)
            << c.warnings << " warnings" << (c.finished ? ", finished" : "");

    // Same loads under other rules: 19 of 20 is 95 %, past 0.9 but short of 1.0, so two stars
    // where the default rules give three. 17 of 20 is 85 % and falls back to one.
    LevelStars::Rules strict;
    strict.twoStarShare = 0.9f;
    strict.threeStarShare = 1.0f;
    EXPECT_EQ(LevelStars::ForCargo(strict, true, 20, 19), 2) << "the thresholds are the content's";
    EXPECT_EQ(LevelStars::ForCargo(strict, true, 20, 17), 1);
}

TEST(LevelStars, TheBestOnlyRisesAndARecordLeftAtTheFinishIsAppliedOnce) {
    PlayerPrefs::DeleteAll();
    const std::string key = LevelStars::BestKey(false, 4);
    EXPECT_EQ(key, "level_stars_4");
    EXPECT_EQ(LevelStars::BestKey(true, 0), "train_level_stars_0");
    EXPECT_EQ(LevelStars::Best(key), 0);
    LevelStars::Raise(key, 2);
    LevelStars::Raise(key, 1);
    EXPECT_EQ(LevelStars::Best(key), 2) << "a worse drive keeps the best";

    // A due record waits outside the best until it is applied. Applying returns its stars, raises
    // the best from 2 to 3 and deletes the record, so the second call finds nothing and returns
    // -1.
    LevelStars::SetDue(key, 3);
    EXPECT_EQ(LevelStars::ApplyDueFromAnEarlierRun(), 3);
    EXPECT_EQ(LevelStars::Best(key), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey(VTCore::SaveData::SavedKeys::LEVEL_STARS_DUE));
    EXPECT_EQ(LevelStars::ApplyDueFromAnEarlierRun(), -1) << "once";

    // What this game does not write raises nothing and is dropped.
    for (const char* text : {"", "level_stars_4", "level_stars_4 9", "LevelNum 3", "level_stars_4 x"}) {
        LevelStars::Raise(LevelStars::BestKey(false, 5), 0);
        PlayerPrefs::SetString(VTCore::SaveData::SavedKeys::LEVEL_STARS_DUE, text);
        EXPECT_EQ(LevelStars::ApplyDueFromAnEarlierRun(), -1) << text;
        EXPECT_FALSE(PlayerPrefs::HasKey(VTCore::SaveData::SavedKeys::LEVEL_STARS_DUE)) << text;
    }
    // The "LevelNum 3" record names a real key that holds no stars. Applying it must not write
    // there.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum", 0), 0);
    // Written around Raise, straight into storage: 7 reads as 0 and is not cut down to 3.
    PlayerPrefs::SetInt(key, 7);
    EXPECT_EQ(LevelStars::Best(key), 0) << "a stored value out of range reads as none";
    PlayerPrefs::DeleteAll();
}

} // namespace
