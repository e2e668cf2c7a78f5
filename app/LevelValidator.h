#pragma once
#include <string>
#include <vector>

#include "app/AppOptions.h"

/// `haul --validate`: plays every shipped level (the truck levels of the main scene, then the
/// train levels it meets between them, each where the level order first meets it) headless
/// from a fresh saved state, under several
/// drivers and upgrade sets, each play in its own process, and prints a table per level. The
/// exit code is 1 when a level cannot be finished at the upgrade levels the economy's model
/// player has when it reaches that level, or when a level that ends on an empty container
/// cannot be emptied; 2 when the content cannot be read.
int RunLevelValidator(const AppOptions& opts);

namespace validator {

enum class Driver { BOT, CAREFUL, RECKLESS };
const char* DriverName(Driver d);

/// One play: a level from a fresh saved state, a driver, the upgrade levels it starts with.
struct PlayPlan {
    std::string mainScene = "Main";
    int levelIndex = 0;  // the saved level number within that scene's list
    int trainLevel = -1; // the train levels won before a train level that is due; -1: none due
    Driver driver = Driver::BOT;
    int fuel = 1, power = 1, offline = 1;
    std::string label; // what the table calls this play
};

struct PlayResult {
    std::string scene;
    std::string outcome; // "complete", "fail", "empty", or "none" when it did not end
    bool train = false;
    bool emptyStops = false;
    float tank = 0.0f, power = 0.0f;
    float fuelLeft = 0.0f; // share of the tank at the finish (or at the outcome)
    float distance = 0.0f, finishPos = 0.0f;
    float driveTime = -1.0f; // first thrust to the finish, seconds; -1 when not finished
    float bonusLimit = 0.0f;
    bool bonus = false;
    int cargoSpawned = 0, cargoKept = 0, cargoDelivered = 0;
    int pickups = 0, pickupsBoarded = 0;
    int stars = 0; // what the level-complete screen shows (0 unless finished)
};

/// Plays one level in this process (the real game, headless). Use a fresh process per play:
/// the game's single instances and event lists live in statics.
PlayResult PlayLevel(const std::string& assetsDir, const PlayPlan& plan);

/// The shipped levels: scenario names of a main scene's scenario manager, read from its file.
std::vector<std::string> ScenarioNames(const std::string& assetsDir, const std::string& mainScene);

/// The train levels a main scene's game manager plays between truck levels, and how often.
struct TrainLevels {
    std::vector<std::string> names;
    int truckLevelsPerTrainLevel = 0;
};
TrainLevels TrainLevelsOf(const std::string& assetsDir, const std::string& mainScene);

} // namespace validator
