#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/scene/Object.h"
#include "game/flow/LevelOutcome.h"
#include "game/flow/LevelStars.h"
#include "game/flow/UpgradeType.h"

namespace engine {
class Camera;
class Rigidbody;
class Transform;
} // namespace engine
class Level;
class OverheadCam2;
class Pickup;
class Train;
class TruckController;
class Vehicle;

/// The level flow as the game's modules see it from below the game manager: the level in play,
/// its vehicle's state with defaults when there is none, the player's level numbers, and the
/// few calls the vehicles, screens, cargo and camera make into the flow (the finish reached, the
/// outcome to show, the pickups, the coins paid). The HUD, screens, camera and sounds read the
/// level through this and hear it through GameplayEvents, so none of them needs the game
/// manager's own parts (its session, screens and spawning).
///
/// The game manager is its one implementation; the accessors below are the game manager's own
/// single-instance accessors (defined beside it), so asking here finds, creates or misses the
/// game manager exactly as asking the game manager does.
class LevelView {
public:
    static constexpr float DEFAULT_FINISH_LINE_POSITION_ADJUST = 8.0f;

    static LevelView* Instance();
    static LevelView* Existing();
    static bool HasInstance();
    /// Whether `level` can be played with the upgrades a new player starts with; reports the
    /// first need missing through fail (a check of the Level's content).
    static void CheckPlayable(const Level& level, const engine::FieldFail& fail);

    LevelView() = default;
    LevelView(const LevelView&) = delete;
    LevelView& operator=(const LevelView&) = delete;

    // --- The level flow ---
    virtual void RegisterLevel(Level* level) = 0;
    virtual void ShowLevelCompleteScreen(LevelOutcome::LevelCompleteStatus completeStatus) = 0;
    virtual void CompletedLevel(bool completed) = 0;
    virtual void AdvanceToNextLevel(bool won) = 0;
    virtual void CargoDelivered() = 0;
    virtual bool ShouldLoadScenarios() const = 0;
    virtual float FinishLinePositionAdjust() const = 0;

    // --- The player's place ---
    virtual int CurrentLevelNum() = 0;
    virtual int TrainLevelNum() const = 0;
    virtual bool IsPlayingTrainLevel() const = 0;
    virtual std::string LevelLabel() = 0;

    // --- The level in play ---
    virtual Level* CurrentLevel() const = 0;
    virtual int LevelStarsEarned() const = 0;
    virtual LevelStars::Rules StarRules() const = 0;
    virtual void TruckHasStartedMoving() = 0;
    virtual bool IsWithinTimeLimit() const = 0;
    virtual float BonusTimeLeft() const = 0;
    virtual bool GotTimeBonus() const = 0;
    virtual void SetGotTimeBonus(bool value) = 0;
    virtual void LevelCoinsPaid(int64_t coins) = 0;

    // --- Its vehicle, container and pickups ---
    virtual float FuelTankLevel() const = 0;
    virtual bool TruckIsDriving() const = 0;
    virtual bool TrainHasLowFuel() const = 0;
    virtual bool TrainIsOutOfFuel() const = 0;
    virtual float DistanceTrainHasTravelled() const = 0;
    virtual bool TruckHasFinished() const = 0;
    virtual TruckController* GetTruckController() const = 0;
    virtual void SetTrain(Train* train) = 0;
    virtual Train* GetTrain() const = 0;
    /// The truck's controller, else the train; none between levels.
    virtual Vehicle* GetVehicle() const = 0;
    /// A train level is in play and has handed over its train.
    virtual bool TrainLevelInPlay() const = 0;
    /// Whether buying `type` changes the level in play: a train level that fixes its train's
    /// tank or power itself makes that upgrade idle; on any other level every upgrade does.
    virtual bool UpgradeChangesLevel(UpgradeType type) const = 0;
    /// The train a train level was lost with has left the rails (false on a truck level).
    virtual bool TrainHasFallenOff() const = 0;
    virtual glm::vec3 TruckContainerVelocity() const = 0;
    virtual void RemovePickup(Pickup* pickup) = 0;
    /// Starts the boarding of the level's pickups `vehicle` has reached (any vehicle: the truck, a train).
    virtual void CheckForNearbyPickups(const Vehicle* vehicle) = 0;

    // --- Its cargo: the cargo manager's counts, 0 or false without one ---
    virtual bool HasCargo() const = 0;
    /// Items registered this level (loaded into the containers, and landed pickups).
    virtual int CargoLoaded() const = 0;
    virtual int CargoAboard() const = 0;
    virtual int FruitAboard() const = 0;
    virtual float CargoDeliveredShareOfLoad() const = 0;
    virtual bool CargoJumpingIntoBin() const = 0;
    virtual bool CargoDeliveryIsComplete() const = 0;
    /// A cargo item of the level with a body, as the sounds watch it.
    struct CargoBody {
        engine::Handle item;
        engine::Rigidbody* body = nullptr;
        bool inTruck = false;
        float jumpTimer = -1.0f;
    };
    /// The registered items that have a body, in the cargo manager's order (`out` is replaced).
    virtual void CargoBodies(std::vector<CargoBody>& out) const = 0;

    // --- The screens ---
    /// What the screen stack shows: nothing yet, the start screen before its start, or any
    /// other screen (a level under way or over).
    enum class Showing { NOTHING, START_SCREEN_WAITING, OTHER_SCREEN };
    virtual Showing ScreenShowing() const = 0;

    // --- The camera and the HUD's parent ---
    /// The follow camera's own engine camera, which the HUD projects its markers with.
    virtual engine::Camera* WorldCamera() const = 0;
    virtual float CameraAngleRangeOverride() const = 0;
    virtual float CameraRestAngle() const = 0;
    virtual OverheadCam2* Camera() const = 0;
    virtual engine::Transform* UnitHUDParent() const = 0;

protected:
    ~LevelView() = default;
};
