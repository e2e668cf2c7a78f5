/*
 * Judges a finished level as 0 to 3 stars and keeps each level's best in the preferences. The two
 * judging methods touch no storage; the others work through SaveStore or build its keys. SetDue
 * parks a result until ClearDue drops it or a later run raises it. Raise, SetDue and ClearDue
 * leave the commit to their caller.
 */
#include "game/flow/LevelStars.h"

#include <algorithm>
#include <sstream>

#include "engine/runtime/Log.h"
#include "savedata/SaveStore.h"
#include "savedata/SavedKeys.h"

using Keys = VTCore::SaveData::SavedKeys;
using VTCore::SaveData::SaveKey;
using VTCore::SaveData::SavePlace;
using VTCore::SaveData::SaveStore;

namespace {
// A level's best is under a key of its own ("level_stars_4"); the record of stars judged but
// not yet raised holds "<that key> <stars>".
SaveKey<int> BestOf(const std::string& key) { return {key.c_str(), 0, SavePlace::Prefs}; }
const SaveKey<std::string> STARS_DUE{Keys::LEVEL_STARS_DUE, "", SavePlace::Prefs};
} // namespace

int LevelStars::ForCargo(const Rules& rules, bool finished, int loaded, int delivered) {
    // Ruling out a zero load here also keeps the division below valid.
    if (!finished || delivered <= 0 || loaded <= 0) return 0;
    // Capped at a full load, so the share never passes 1. With the default rules 15 of 20 gives
    // 0.75 and 2 stars, 13 of 20 gives 0.65 and 1.
    const float share = static_cast<float>(std::min(delivered, loaded)) / static_cast<float>(loaded);
    if (share >= rules.threeStarShare) return 3;
    if (share >= rules.twoStarShare) return 2;
    return 1;
}

int LevelStars::ForTrain(const Rules& rules, bool finished, int warnings) {
    if (!finished) return 0;
    if (warnings <= rules.threeStarWarnings) return 3;
    if (warnings <= rules.twoStarWarnings) return 2;
    return 1;
}

std::string LevelStars::BestKey(bool train, int levelIndex) {
    return std::string(train ? Keys::TRAIN_LEVEL_STARS_PREFIX : Keys::LEVEL_STARS_PREFIX) + std::to_string(levelIndex);
}

int LevelStars::Best(const std::string& key) {
    const int stored = SaveStore::Get(BestOf(key));
    // A damaged value reads as 0, so Raise can replace it: a stored 7 gives way to a new 2.
    return stored >= 0 && stored <= MAX_STARS ? stored : 0;
}

int LevelStars::Total(int truckLevelNum, int trainLevelNum) {
    // A damaged level number must not keep the start screen counting for ever.
    constexpr int MOST_LEVELS_COUNTED = 10000;
    truckLevelNum = std::min(truckLevelNum, MOST_LEVELS_COUNTED);
    trainLevelNum = std::min(trainLevelNum, MOST_LEVELS_COUNTED);
    int total = 0;
    // The bound is inclusive: level number 4 reads the five keys 0 to 4, and a negative number
    // reads none.
    for (int i = 0; i <= truckLevelNum; ++i) total += Best(BestKey(false, i));
    for (int i = 0; i <= trainLevelNum; ++i) total += Best(BestKey(true, i));
    return total;
}

void LevelStars::Raise(const std::string& key, int stars) {
    stars = std::clamp(stars, 0, MAX_STARS);
    if (stars > Best(key)) SaveStore::Set(BestOf(key), stars);
}

void LevelStars::SetDue(const std::string& key, int stars) {
    SaveStore::Set(STARS_DUE, key + " " + std::to_string(std::clamp(stars, 0, MAX_STARS)));
}

void LevelStars::ClearDue() { SaveStore::Delete(STARS_DUE); }

int LevelStars::ApplyDueFromAnEarlierRun() {
    if (!SaveStore::Has(STARS_DUE)) return -1;
    std::istringstream in(SaveStore::Get(STARS_DUE));
    std::string key;
    int stars = -1;
    in >> key >> stars;
    // Both tests are "starts with", so a damaged record cannot make Raise write under an unrelated
    // key.
    const bool known = key.rfind(Keys::LEVEL_STARS_PREFIX, 0) == 0 || key.rfind(Keys::TRAIN_LEVEL_STARS_PREFIX, 0) == 0;
    int applied = -1;
    if (in && known && stars >= 0 && stars <= MAX_STARS) {
        Raise(key, stars);
        applied = stars;
    } else {
        // Not a record this game writes: nothing is raised by it.
        engine::Debug::LogWarning(std::string("Ignoring the saved '") + Keys::LEVEL_STARS_DUE +
                                  "': not a level's stars");
    }
    // Dropped even when rejected, so a bad record is reported once; one commit saves the raise and
    // the removal together.
    ClearDue();
    SaveStore::Commit();
    return applied;
}
