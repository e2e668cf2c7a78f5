#include "game/flow/LevelOrder.h"

#include <algorithm>

#include "engine/math/Saturate.h"

int LevelOrder::TrainLevelIndex(const LevelProgress& p) const {
    return trainLevelCount > 0 ? std::max(0, p.trainLevelNum) % trainLevelCount : 0;
}

LevelProgress LevelOrder::AfterWin(const LevelProgress& p, bool playedTrain) const {
    LevelProgress next = p;
    if (playedTrain) {
        next.trainLevelNum = engine::Saturate::Add(std::max(0, p.trainLevelNum), 1);
        next.trainDue = false;
        return next;
    }
    next.levelNum = engine::Saturate::Add(p.levelNum, 1);
    // Only ever set here: a train-only game shares the train's progress with the main game and
    // must not clear a train level that game has due.
    if (HasTrainLevels() && next.levelNum % truckLevelsPerTrainLevel == 0) next.trainDue = true;
    return next;
}
