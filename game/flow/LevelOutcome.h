#pragma once

/// How a level ended, as the level flow decides it and the level-complete screen shows it.
struct LevelOutcome {
    enum LevelCompleteStatus { LEVEL_FAIL = 0, LEVEL_COMPLETE = 1 };
};
