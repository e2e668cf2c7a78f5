#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/LevelOrder.h"
#include "game/flow/LevelOutcome.h"
#include "game/flow/LevelReport.h"
#include "game/flow/LevelStars.h"
#include "game/flow/LevelView.h"
#include "game/flow/Progression.h"
#include "game/session/LevelSession.h"

namespace engine {
class BoxCollider;
class Canvas;
class Transform;
} // namespace engine
class CargoVolume;
class Level;
class OverheadCam2;
class Pickup;
class PickupManager;
class Train;
class TrainLevel;
class Truck;
class TruckController;
class Vehicle;
class VehicleController;

/// Drives the cycle of a level. It loads the level scene of the saved level number, and when
/// that scene's Level registers it starts the level's session (which spawns the truck, wires
/// camera, trailers, container and pickups to it) and opens the start screen or goes straight
/// into driving. It answers the end of a level (success, failure, empty container) with the
/// right screen, reloads the level scene on restart and moves the progression on.
///
/// The state lives in two parts it owns: the LevelSession of the level in play (made anew at
/// every registration) and the Progression of the whole run (level numbers, train levels,
/// saving). The queries below forward to them. The modules below this one (the HUD, screens,
/// camera, sounds, vehicles, cargo) ask through LevelView, which it implements, so they need
/// none of the modules it drives.
///
/// Lives in the main scene for the whole run. Its set-up runs when the boot component switches
/// its object on, so the core services exist by then.
class GameManager : public VTCore::Utils::MonoSingleton<GameManager>, public LevelView {
public:
    static constexpr const char* LEVEL_KEY = Progression::LEVEL_KEY;
    static constexpr const char* TRAIN_LEVEL_KEY = Progression::TRAIN_LEVEL_KEY;
    static constexpr const char* TRAIN_DUE_KEY = Progression::TRAIN_DUE_KEY;
    static constexpr int NO_PLAYABLE_LEVEL_EXIT_CODE = Progression::NO_PLAYABLE_LEVEL_EXIT_CODE;

    // The game manager's own accessors (LevelView's forward to these).
    using MonoSingleton::Existing;
    using MonoSingleton::HasInstance;
    using MonoSingleton::Instance;

    static void Reflect(engine::TypeBuilder<GameManager>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RegisterLevel(Level* level) override;
    /// push: push the start screen (replacing a finished level's end screen instead of covering
    /// it) and run the while-away check; otherwise replace the top screen.
    void ShowStartScreen(bool push);
    void ShowLevelCompleteScreen(LevelOutcome::LevelCompleteStatus completeStatus) override;
    void ShowTruckIsEmptyScreen();
    /// Sets whether the next registration shows the start screen.
    void CompletedLevel(bool completed) override;
    /// Saves the next level index at once. `won`: the level in play has just been won, and the
    /// coins its level-complete screen will pay are kept as due in the same write, so that a
    /// process stopped before the screen pays them pays them at its next start.
    void AdvanceToNextLevel(bool won = false) override;
    /// The truck's cargo delivery into the bin has completed: the level's stars are final now
    /// and raise its saved best, in one write (once per level).
    void CargoDelivered() override;
    /// The stars of the level just played: 0 until it is won, then what the finish line (a
    /// train level) or the delivery (a truck level) decided; while the delivery runs, what the
    /// cargo aboard at the finish would earn.
    int LevelStarsEarned() const override { return m_session->LevelStarsEarned(); }
    bool LevelStarsFinal() const { return m_session->LevelStarsFinal(); }
    LevelStars::Rules StarRules() const override;
    /// Re-reads the saved level index.
    int CurrentLevelNum() override;
    /// Train levels won so far (the train's saved progress).
    int TrainLevelNum() const override;
    /// Whether the level in play is a train level met between truck levels.
    bool IsPlayingTrainLevel() const override { return m_progression.IsPlayingTrainLevel(); }
    /// Whether the next level to load is a train level.
    bool TrainLevelIsDue() const;
    /// The order this main scene plays its levels in.
    LevelOrder Order() const;
    /// The saved place in that order.
    LevelProgress SavedProgress() const;
    /// Saves a place in that order at once (the keys that change).
    void SaveProgress(const LevelProgress& progress);
    /// The label of the level in play: "LEVEL 5", or "TRAIN 2" on a train level.
    std::string LevelLabel() override;
    Level* CurrentLevel() const override;
    /// Debug jump: clears the pickups, destroys the truck and loads the named level scene.
    void LoadNewLevel(const std::string& levelName);
    void TruckHasStartedMoving() override;
    /// Whether the time since the truck's first thrust is within the level's bonus limit.
    bool IsWithinTimeLimit() const override;
    /// Seconds of the level's quick-delivery limit still left (the whole limit before the
    /// first thrust); negative when the level has no limit or it has run out.
    float BonusTimeLeft() const override;

    // The state of the level's vehicle (GetVehicle), with defaults when there is none.
    float FuelTankLevel() const override;
    bool TruckIsDriving() const override;
    bool TrainHasLowFuel() const override;
    bool TrainIsOutOfFuel() const override;
    float DistanceTrainHasTravelled() const override;
    bool TruckHasFinished() const override;

    float CameraAngleRangeOverride() const override;
    float CameraRestAngle() const override;
    bool TrainHasFallenOff() const override;
    glm::vec3 TruckContainerVelocity() const override;
    void RemovePickup(Pickup* pickup) override;
    void CheckForNearbyPickups(const Vehicle* vehicle) override;
    float FinishLinePositionAdjust() const override { return m_finishLinePositionAdjust; }
    bool ShouldLoadScenarios() const override { return m_loadScenarios; }
    /// The train level scenes that come between truck levels (checked at start-up too).
    const std::vector<std::string>& TrainScenarioNames() const { return m_trainScenarioNames; }
    Showing ScreenShowing() const override;
    OverheadCam2* Camera() const override;
    engine::Camera* WorldCamera() const override;
    bool HasCargo() const override;
    int CargoLoaded() const override;
    int CargoAboard() const override;
    int FruitAboard() const override;
    float CargoDeliveredShareOfLoad() const override;
    bool CargoJumpingIntoBin() const override;
    bool CargoDeliveryIsComplete() const override;
    void CargoBodies(std::vector<CargoBody>& out) const override;
    engine::Transform* UnitHUDParent() const override;
    bool GotTimeBonus() const override { return m_session->GotTimeBonus(); }
    void SetGotTimeBonus(bool value) override { m_session->SetGotTimeBonus(value); }

    TruckController* GetTruckController() const override;
    Truck* GetTruck() const;
    /// A train level's train (its owner hands it over; none clears it).
    void SetTrain(Train* train) override;
    Train* GetTrain() const override;
    /// The vehicle the level is played with: the truck's controller, else the train; none
    /// between levels. The vehicle queries above ask it.
    Vehicle* GetVehicle() const override;
    bool TrainLevelInPlay() const override { return InPlayTrainLevel() != nullptr; }
    bool UpgradeChangesLevel(UpgradeType type) const override;
    bool HasCompletedLevel() const { return m_progression.HasCompletedLevel(); }
    int LevelNum() const { return m_progression.LevelNum(); }
    /// The level in play (an empty session before the first registration).
    const LevelSession& Session() const { return *m_session; }

    // --- Run report ---
    /// Every level registered in this run, in order; the last one may still be in play.
    const std::vector<LevelReport>& LevelReports() const { return m_reports; }
    /// Number of levels that reached an outcome.
    int OutcomeCount() const;
    /// The level-complete screen's continue reports what it paid into the bank.
    void LevelCoinsPaid(int64_t coins) override;

private:
    void OnRestartedGame();
    static std::string SceneNameOf(const Level* level);
    void OnUpgradePurchased(UpgradeManager::UpgradeType type, int level);
    void OnContainerIsEmpty();
    /// The owner of the train handed over, once it is in the scene; none without a train.
    const TrainLevel* InPlayTrainLevel() const;

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<OverheadCam2> m_camera;
    engine::Ref<engine::Transform> m_unitHUDParent;
    float m_finishLinePositionAdjust = DEFAULT_FINISH_LINE_POSITION_ADJUST;
    bool m_loadScenarios = true;
    // The key of the level number this main scene counts (the train's own for a train-only game).
    std::string m_levelKey = LEVEL_KEY;
    // Train levels met between truck levels: one after every m_truckLevelsPerTrainLevel truck
    // levels won (0: never), in turn from this list.
    std::vector<std::string> m_trainScenarioNames;
    int m_truckLevelsPerTrainLevel = 0;
    // The stars' thresholds.
    float m_twoStarCargoShare = 0.7f;
    float m_threeStarCargoShare = 0.95f;
    int m_threeStarTrainWarnings = 0;
    int m_twoStarTrainWarnings = 2;

    // Reads the settings above, so it is declared after them.
    Progression m_progression{m_levelKey, m_trainScenarioNames, m_truckLevelsPerTrainLevel, m_loadScenarios};
    std::unique_ptr<LevelSession> m_session = std::make_unique<LevelSession>();
    std::vector<LevelReport> m_reports;
    // Found once per train level: the start screen asks every frame until the drive starts.
    mutable engine::Ref<TrainLevel> m_trainLevel;
};
