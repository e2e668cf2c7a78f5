#pragma once
#include <string>

/// A finished level's stars (0 to 3) and the best of every level on storage.
///
/// A truck level is judged by the share of its load delivered into the bin, a train level by
/// the derailment warnings it ran into; the thresholds are the game manager's content. The best
/// of a level only ever rises, so writing the same result twice (a record kept at the finish
/// line and then the delivery's own) cannot count it twice.
class LevelStars {
public:
    static constexpr int MAX_STARS = 3;

    struct Rules {
        /// Shares of the load delivered (0..1) from which a finished truck level earns 2 and 3.
        float twoStarShare = 0.7f;
        float threeStarShare = 0.95f;
        /// Most derailment warnings a finished train level may have had for 3 and for 2.
        int threeStarWarnings = 0;
        int twoStarWarnings = 2;
    };

    /// 0 unless the level was finished with something delivered; then 1, 2 from twoStarShare
    /// and 3 from threeStarShare of the `loaded` items delivered.
    static int ForCargo(const Rules& rules, bool finished, int loaded, int delivered);
    /// 0 unless finished; then 3, 2 or 1 by the warnings the train ran into.
    static int ForTrain(const Rules& rules, bool finished, int warnings);

    /// The stored name of a level's best: the truck level or the train level of that index.
    static std::string BestKey(bool train, int levelIndex);
    /// The best kept under `key` (0 when none, or when what is stored is not 0..3).
    static int Best(const std::string& key);
    /// The bests of truck levels 0..truckLevelNum and train levels 0..trainLevelNum added up.
    static int Total(int truckLevelNum, int trainLevelNum);
    /// Raises the best under `key` to `stars`, never lowers it; the caller saves.
    static void Raise(const std::string& key, int stars);

    /// Keeps `stars` as what the level of `key` is owed until its delivery completes (a level
    /// already won at the finish line whose share is not known yet); the caller saves.
    static void SetDue(const std::string& key, int stars);
    /// The delivery has decided: the record is dropped; the caller saves.
    static void ClearDue();
    /// Raises the best by a record that a run stopped before its delivery left, and drops it
    /// (saved at once); returns the stars applied, or -1 when there was none.
    static int ApplyDueFromAnEarlierRun();
};
