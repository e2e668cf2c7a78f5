#pragma once
#include <cstdint>
#include <string>

/// What happened in one played level, for run reports and tools. Kept by the game manager.
struct LevelReport {
    /// The level's place in the game's running order, from 0: the levels won before it (the
    /// saved "LevelNum" at registration, plus the train levels won where they come between
    /// truck levels). A level played again after a loss keeps its index.
    int levelIndex = 0;
    std::string sceneName;
    /// "complete", "fail" or "empty"; empty while the level is still being played.
    std::string outcome;
    /// Truck distance along the track at the outcome, world units.
    float distance = 0.0f;
    /// The track's finish position, world units.
    float finishPos = 0.0f;
    /// Game seconds from the level's registration to its outcome.
    float seconds = 0.0f;
    /// Coins paid into the bank for this level (by the level-complete screen's continue).
    int64_t coinsPaid = 0;
    /// Cargo items registered in this level (spawned into the containers, and landed pickups).
    int cargoSpawned = 0;
    /// Items in the truck when it crossed the finish; for a failed or emptied level, at the
    /// outcome. -1 until known.
    int cargoInTruck = -1;
    /// Items that jumped into the bin.
    int cargoDelivered = 0;
    /// The game's delivered share (0..1): delivered over the items still registered at the
    /// outcome; lost items that fell away are not counted.
    float deliveredShare = 0.0f;
    /// Stars the level earned (0 unless won).
    int stars = 0;
};
