#pragma once
#include <optional>
#include <string>

#include "engine/assets/TypeInfo.h"

namespace engine {
class Scene;
}
class Level;
class UpgradeManager;

/// What playing a level needs, and whether its content has it: a vehicle that can drive (a truck
/// template whose root carries a Truck driven by a TruckController, or the train of the level's
/// TrainLevel), cargo templates and a container for the cargo it loads, a track spline with a Track that marks a finish
/// not behind the vehicle's start, and a tank and an engine above 0 (the vehicle's own, or what the upgrades give when
/// its own are 0). Asked of every level as the game checks its content, and again as a level starts, so that no level
/// is ever played that cannot be finished. (The screens every level shows are checked once for the level flow, by
/// ContentCheck.)
class LevelNeeds {
public:
    /// The tank and engine power the game gives a vehicle whose own are 0. Unknown without the
    /// upgrade document (a level scene opened on its own, outside the level flow, whose first
    /// scene's content check requires them): the vehicle's own are then all that is asked about.
    struct Supply {
        std::optional<float> fuel;
        std::optional<float> power;
        std::string fuelFrom, powerFrom; // " (<upgrade document>)", for messages
        /// At the first upgrade levels: what a new player's vehicle gets.
        static Supply AtStart(const UpgradeManager* upgrades);
        /// At the saved upgrade levels.
        static Supply Now(const UpgradeManager* upgrades);
    };

    /// Reports the first need that is missing through fail(field of the Level, reason) and
    /// returns false; true when the level can be played. `fail` may throw.
    static bool Check(const Level& level, const Supply& supply, const engine::FieldFail& fail);

    /// A level scene has one Level (the rest is asked of it as it is built); throws
    /// engine::ContentError naming the scene's file otherwise.
    static void CheckScene(engine::Scene& scene);
};
