#pragma once

/// A player's place in the level order: the saved level number of the main scene, the train
/// levels won, and whether a train level comes next.
struct LevelProgress {
    int levelNum = 0;
    int trainLevelNum = 0;
    bool trainDue = false;

    bool operator==(const LevelProgress&) const = default;
};

/// The order a main scene plays its levels in: a train level after every
/// `truckLevelsPerTrainLevel`-th truck level won (never when 0 or without train levels), the
/// train levels in turn.
struct LevelOrder {
    int truckLevelsPerTrainLevel = 0;
    int trainLevelCount = 0;

    bool HasTrainLevels() const { return truckLevelsPerTrainLevel > 0 && trainLevelCount > 0; }
    /// Whether the next level to play from `p` is a train level.
    bool TrainLevelNext(const LevelProgress& p) const { return HasTrainLevels() && p.trainDue; }
    /// Which of the train levels a train level played from `p` is.
    int TrainLevelIndex(const LevelProgress& p) const;
    /// The place after the level played from `p` (a train level when `playedTrain`) is won or
    /// passed over. A train level moves only the train's progress; a truck level moves the level
    /// number and may make a train level due. Numbers stop at the largest int.
    LevelProgress AfterWin(const LevelProgress& p, bool playedTrain) const;
};
