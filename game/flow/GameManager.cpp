#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Saturate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/audio/GameSounds.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/Wallet.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/flow/LevelNeeds.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/GraphicsSettingWidget.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/train/Train.h"
#include "game/train/TrainLevel.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/Vehicle.h"

using engine::PlayerPrefs;

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("m_canvas", &GameManager::m_canvas)
        .Required("every screen is created under this root canvas")
        .Field("m_camera", &GameManager::m_camera)
        .Required("the camera follows each level's vehicle through it")
        .Field("m_unitHUDParent", &GameManager::m_unitHUDParent)
        .Field("m_finishLinePositionAdjust", &GameManager::m_finishLinePositionAdjust)
        .Field("m_loadScenarios", &GameManager::m_loadScenarios)
        .Field("m_levelKey", &GameManager::m_levelKey)
        .Field("m_trainScenarioNames", &GameManager::m_trainScenarioNames)
        .Field("m_truckLevelsPerTrainLevel", &GameManager::m_truckLevelsPerTrainLevel)
        .Field("m_twoStarCargoShare", &GameManager::m_twoStarCargoShare)
        .Range(0.0, 1.0)
        .Field("m_threeStarCargoShare", &GameManager::m_threeStarCargoShare)
        .Range(0.0, 1.0)
        .Field("m_threeStarTrainWarnings", &GameManager::m_threeStarTrainWarnings)
        .Range(0.0, 1e6)
        .Field("m_twoStarTrainWarnings", &GameManager::m_twoStarTrainWarnings)
        .Range(0.0, 1e6)
        .Check([](const GameManager& gm, const engine::FieldFail& fail) {
            if (gm.m_threeStarCargoShare < gm.m_twoStarCargoShare)
                fail("m_threeStarCargoShare", "three stars cannot ask for less cargo than two");
            if (gm.m_twoStarTrainWarnings < gm.m_threeStarTrainWarnings)
                fail("m_twoStarTrainWarnings", "two stars cannot allow fewer warnings than three");
            for (size_t i = 0; i < gm.m_trainScenarioNames.size(); ++i)
                if (!engine::SceneManager::CanLoadScene(gm.m_trainScenarioNames[i]))
                    fail("m_trainScenarioNames[" + std::to_string(i) + "]",
                         "no scene named '" + gm.m_trainScenarioNames[i] + "'");
        });
}

void GameManager::Awake() {
    MonoSingleton::Awake();
    if (IsDestroying()) return; // a second game manager removed itself
    // Has to come before LoadLevelScene, which picks the truck scene by this number.
    m_levelNum = PlayerPrefs::GetInt(m_levelKey, 0);
    GameplayEvents::RestartedGame.Subscribe({this, &GameManager::OnRestartedGame});
    GameplayEvents::UpgradePurchased.Subscribe({this, &GameManager::OnUpgradePurchased});
    GameplayEvents::ContainerIsEmpty.Subscribe({this, &GameManager::OnContainerIsEmpty});
    // Screens are created under this canvas, so it is set before the first one is pushed below.
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    LoadLevelScene();
    GameScreenManager::PushScreen(GameScreenManager::START_SCREEN, false);
}

void GameManager::Start() {
    m_completedLevel = true;
    GraphicsSettingWidget::ApplySaved();
    // Stars of a level won at the finish line whose delivery the last run did not see complete.
    LevelStars::ApplyDueFromAnEarlierRun();
    // Coins a level-complete screen showed when the last run died with it open.
    Wallet::PayCoinsDue();
}

void GameManager::OnDestroy() {
    // Undoes the three subscriptions of Awake; one left behind would call into a destroyed
    // manager.
    GameplayEvents::RestartedGame.Unsubscribe({this, &GameManager::OnRestartedGame});
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &GameManager::OnUpgradePurchased});
    GameplayEvents::ContainerIsEmpty.Unsubscribe({this, &GameManager::OnContainerIsEmpty});
}

// ---------------------------------------------------------------- level cycle

void GameManager::RegisterLevel(Level* level) {
    if (level && ShouldLoadScenarios()) {
        // The start-up check refuses a level that cannot be played; one that changed since, or
        // that the saved upgrades leave without a tank, is skipped with the reason.
        std::string unmet;
        const bool playable = LevelNeeds::Check(*level, LevelNeeds::Supply::Now(UpgradeManager::Existing()),
                                                [&](const std::string& field, const std::string& why) {
                                                    unmet = field.empty() ? why : field + ": " + why;
                                                });
        if (!playable) {
            engine::Debug::LogError("Level scene '" + SceneNameOf(level) + "' cannot be played: " + unmet);
            SkipLevel();
            return;
        }
    }
    m_level = level;
    // The cargo counts belong to the level: one without a cargo volume (a train level met
    // after a truck level) must not report or show the last truck level's load.
    if (CargoManager* cargo = CargoManager::Existing()) cargo->Reset();
    if (level) SpawnTruck(level);
    m_gotTimeBonus = false;
    m_truckHasStarted = false;
    m_levelStarsKey.clear();
    m_levelStars = 0;
    m_levelStarsFinal = false;

    m_pickupManager = level ? level->GetComponent<PickupManager>() : nullptr;
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->SpawnPickups(m_truckContainerVolume.Get());

    LevelReport report;
    // Train levels met between truck levels leave the truck's number as it was: counting them
    // too keeps every level of the game's running order on an index of its own.
    report.levelIndex = m_trainScenarioNames.empty() ? m_levelNum : engine::Saturate::Add(m_levelNum, TrainLevelNum());
    report.sceneName = ScenarioManager::HasInstance() ? ScenarioManager::Instance()->CurrentScenario() : "";
    if (report.sceneName.empty() && level && level->gameObject()->scene())
        report.sceneName = level->gameObject()->scene()->name();
    m_reports.push_back(report);
    m_levelRegisteredAt = engine::Time::time();

    if (m_completedLevel) {
        ShowStartScreen(true);
    } else {
        GameScreenManager::ReplaceScreen(GameScreenManager::GAMEPLAY_SCREEN, false);
        GameplayEvents::SendGameStartedEvent();
    }
}

void GameManager::SpawnTruck(Level* level) {
    if (!level->TruckPrefab()) {
        // A level without a truck template brings its own vehicle (a train level's owner).
        m_truck = nullptr;
        m_truckController = nullptr;
        m_truckCargoVolume = nullptr;
        m_truckContainerVolume = nullptr;
        return;
    }
    engine::GameObject* go = engine::Instantiate(level->TruckPrefab());
    Truck* truck = go ? go->GetComponent<Truck>() : nullptr;
    m_truck = truck;
    if (!truck) {
        engine::Debug::LogError("Level '" + level->name() + "' has no truck template with a Truck");
        // The template made an object without a Truck; it is removed, or it would stay in the
        // scene with nothing driving it.
        if (go) engine::Destroy(go);
        m_truckController = nullptr;
        return;
    }
    m_truckController = truck->TruckController();
    if (TruckController* tc = m_truckController.Get()) {
        // Track, fuel and power are handed over before Setup runs, and the camera starts to follow
        // only afterwards. The values are those of the upgrade levels at this moment.
        tc->SetSpline(level->TrackSpline());
        UpgradeManager* upgrades = UpgradeManager::Instance();
        tc->SetMaxFuel(upgrades ? upgrades->GetFuelCapacity() : 0.0f);
        tc->SetPower(upgrades ? upgrades->GetPowerLevel() : 0.0f);
        tc->Setup();
        if (OverheadCam2* cam = m_camera.Get()) cam->InitFollowCarriage(tc, true);
    }
    // Trailers come first, so that the search through the children below can also find a cargo
    // volume carried by a trailer.
    truck->AddTrailers();
    m_truckCargoVolume = go->GetComponentInChildren<CargoVolume>();
    m_truckContainerVolume = m_truckCargoVolume ? m_truckCargoVolume->GetComponent<engine::BoxCollider>() : nullptr;
}

// All four references are cleared at once, so a query made before the next truck arrives finds no
// vehicle instead of the old one.
void GameManager::DestroyTruck() {
    // The trailers and markers live under the truck's root and go with it.
    if (Truck* truck = m_truck.Get()) engine::Destroy(truck->gameObject());
    m_truck = nullptr;
    m_truckController = nullptr;
    m_truckCargoVolume = nullptr;
    m_truckContainerVolume = nullptr;
}

void GameManager::ShowStartScreen(bool push) {
    if (push) {
        // At launch the start screen goes over the first one. After a level the top is that
        // level's end screen: pushing over it would keep one more screen alive for every level
        // played, so it is replaced instead.
        UI::Screen* top = UI::ScreenManager::Instance()->GetCurrentScreen();
        if (top && !dynamic_cast<StartScreen*>(top))
            GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false);
        else
            GameScreenManager::PushScreen(GameScreenManager::START_SCREEN, false);
        // Asked here as well as on resume, so that time away is also paid after a fresh launch. It
        // runs after the start screen is up, so the pop-up is opened later than the screen.
        if (UpgradeManager* upgrades = UpgradeManager::Instance()) upgrades->WhileYouWereAwayPopupCheck();
    } else {
        GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false);
    }
}

void GameManager::ShowLevelCompleteScreen(LevelCompleteScreen::LevelCompleteStatus completeStatus) {
    // Recorded before the screens change. Any status other than LEVEL_COMPLETE is written down as
    // "fail".
    RecordOutcome(completeStatus == LevelCompleteScreen::LEVEL_COMPLETE ? "complete" : "fail");
    if (completeStatus == LevelCompleteScreen::LEVEL_FAIL)
        if (GameSounds* sounds = GameSounds::Current()) sounds->OnLevelLost();
    auto* screen =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE, false));
    if (screen) screen->Config(completeStatus);
}

void GameManager::ShowTruckIsEmptyScreen() {
    // Recording first fixes "empty" as the result, so a failure reported later for the same level
    // cannot replace it. The distance is also taken before the vehicle is told to stop.
    RecordOutcome("empty");
    if (GameSounds* sounds = GameSounds::Current()) sounds->OnLevelLost();
    auto* screen =
        dynamic_cast<EmptyTruckScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::TRUCK_IS_EMPTY, false));
    if (screen) screen->Config();
    if (Vehicle* vehicle = GetVehicle()) vehicle->Stop();
}

void GameManager::CompletedLevel(bool completed) {
    m_completedLevel = completed;
    // Called at the finish: the cargo still aboard is what the delivery can take.
    if (completed && !m_reports.empty() && m_reports.back().outcome.empty() && CargoManager::HasInstance()) {
        // Taken now because RecordOutcome may run once cargo has already left the truck. It keeps
        // a count that is set here and only fills in a missing one.
        m_reports.back().cargoInTruck = CargoManager::Instance()->NumberOfItemsInTruck();
    }
    // The quick-delivery bonus is judged at the finish: the first thrust to this moment.
    if (completed && m_level && m_level->BonusTimeLimit() > 0.0f && IsWithinTimeLimit()) m_gotTimeBonus = true;
}

void GameManager::AdvanceToNextLevel(bool won) {
    if (won && m_levelStarsKey.empty()) {
        // The level's stars go into this same write: a train's are final at the finish; a
        // truck's wait for the delivery, and meanwhile what the cargo aboard would earn is kept.
        const LevelStars::Rules rules = StarRules();
        // A train is judged as a train, between truck levels or in a game of trains only.
        const Train* train = GetTruckController() ? nullptr : GetTrain();
        const int index = m_playingTrain ? TrainLevelNum() : PlayerPrefs::GetInt(m_levelKey, 0);
        m_levelStarsKey = LevelStars::BestKey(train != nullptr, index);
        if (train) {
            m_levelStars = LevelStars::ForTrain(rules, true, train->WarningCount());
            m_levelStarsFinal = true;
            LevelStars::Raise(m_levelStarsKey, m_levelStars);
        } else {
            const CargoManager* cargo = CargoManager::Existing();
            m_levelStars =
                cargo ? LevelStars::ForCargo(rules, true, cargo->RegisteredCount(), cargo->NumberOfItemsInTruck()) : 0;
            LevelStars::SetDue(m_levelStarsKey, m_levelStars);
        }
        if (!m_reports.empty()) m_reports.back().stars = m_levelStars;
    }
    // A train level counts on the train's own progress; the truck's level number stays.
    WriteProgress(Order().AfterWin(SavedProgress(), m_playingTrain));
    // Worked out after the advance, as the screen does (the coin value follows the level
    // number), and written with it: a level never counts as won without its coins owed.
    // The amount the screen's sequence ends on: a tap completes it, so that is what it pays.
    if (won) Wallet::KeepCoinsDue(Wallet::FinalLevelEarningsNow(true));
    // Written through at once: the player may close (or lose) the app before continuing.
    PlayerPrefs::Save();
}

void GameManager::CargoDelivered() {
    if (m_levelStarsKey.empty() || m_levelStarsFinal) return;
    const CargoManager* cargo = CargoManager::Existing();
    m_levelStars =
        cargo ? LevelStars::ForCargo(StarRules(), true, cargo->RegisteredCount(), cargo->DeliveredCount()) : 0;
    m_levelStarsFinal = true;
    LevelStars::Raise(m_levelStarsKey, m_levelStars);
    LevelStars::ClearDue();
    PlayerPrefs::Save();
    if (!m_reports.empty()) m_reports.back().stars = m_levelStars;
}

LevelStars::Rules GameManager::StarRules() const {
    LevelStars::Rules rules;
    rules.twoStarShare = m_twoStarCargoShare;
    rules.threeStarShare = m_threeStarCargoShare;
    rules.threeStarWarnings = m_threeStarTrainWarnings;
    rules.twoStarWarnings = m_twoStarTrainWarnings;
    return rules;
}

LevelOrder GameManager::Order() const {
    return {m_truckLevelsPerTrainLevel, static_cast<int>(m_trainScenarioNames.size())};
}

LevelProgress GameManager::SavedProgress() const {
    return {PlayerPrefs::GetInt(m_levelKey, 0), TrainLevelNum(), PlayerPrefs::GetInt(TRAIN_DUE_KEY, 0) == 1};
}

void GameManager::SaveProgress(const LevelProgress& progress) {
    WriteProgress(progress);
    PlayerPrefs::Save();
}

void GameManager::WriteProgress(const LevelProgress& progress) {
    const LevelProgress was = SavedProgress();
    m_levelNum = progress.levelNum;
    if (progress.levelNum != was.levelNum) PlayerPrefs::SetInt(m_levelKey, progress.levelNum);
    if (progress.trainLevelNum != was.trainLevelNum) PlayerPrefs::SetInt(TRAIN_LEVEL_KEY, progress.trainLevelNum);
    if (progress.trainDue != was.trainDue) PlayerPrefs::SetInt(TRAIN_DUE_KEY, progress.trainDue ? 1 : 0);
}

int GameManager::CurrentLevelNum() {
    // Read again on each call, which also brings the member up to date for the code that uses it
    // directly.
    m_levelNum = PlayerPrefs::GetInt(m_levelKey, 0);
    return m_levelNum;
}

// A negative saved number counts as 0, so the turn worked out from it in LoadLevelScene starts at
// the first train scene.
int GameManager::TrainLevelNum() const { return std::max(0, PlayerPrefs::GetInt(TRAIN_LEVEL_KEY, 0)); }

bool GameManager::TrainLevelIsDue() const { return Order().TrainLevelNext(SavedProgress()); }

std::string GameManager::LevelLabel() {
    // Counted in a wider type: the largest saved number still reads one more.
    if (m_playingTrain) return "TRAIN " + std::to_string(static_cast<int64_t>(TrainLevelNum()) + 1);
    return "LEVEL " + std::to_string(static_cast<int64_t>(CurrentLevelNum()) + 1);
}

void GameManager::LoadNewLevel(const std::string& levelName) {
    // Clears the old level's pickups and truck before the new scene is loaded. Progress is not
    // touched here; only AdvanceToNextLevel moves it.
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->ClearAllPickups();
    DestroyTruck();
    ScenarioManager::Instance()->LoadScenario(levelName);
}

void GameManager::TruckHasStartedMoving() {
    // Starts the bonus clock. It uses the time since the level loaded, as BonusTimeLeft and
    // IsWithinTimeLimit do, and the three must stay on the same clock.
    m_truckStartTime = engine::Time::timeSinceLevelLoad();
    m_truckHasStarted = true;
}

// Returns -1 both without a bonus and once it has run out, and the full limit until the truck
// starts. With a limit of 30 and a start at 5, a call at 20 gives 15 and a call at 35 gives -1.
float GameManager::BonusTimeLeft() const {
    Level* level = m_level.Get();
    if (!level || level->BonusTimeLimit() <= 0.0f) return -1.0f;
    if (!m_truckHasStarted) return level->BonusTimeLimit();
    const float left = level->BonusTimeLimit() - (engine::Time::timeSinceLevelLoad() - m_truckStartTime);
    return left > 0.0f ? left : -1.0f;
}

bool GameManager::IsWithinTimeLimit() const {
    Level* level = m_level.Get();
    if (!level) return false;
    // The limit itself still counts: 30 seconds of driving meet a limit of 30. A level without a
    // limit has to be ruled out by the caller, as CompletedLevel does.
    return level->BonusTimeLimit() >= engine::Time::timeSinceLevelLoad() - m_truckStartTime;
}

// ---------------------------------------------------------------- events

void GameManager::OnRestartedGame() {
    // Serves a retry and a move onward alike: the saved counters decide the scene, so it is a new
    // level only if AdvanceToNextLevel ran before.
    DestroyTruck();
    LoadLevelScene();
}

std::string GameManager::SceneNameOf(const Level* level) {
    const engine::Scene* scene = level->gameObject()->scene();
    // A level that belongs to no scene is named by its own object. The level itself must not be
    // null.
    return scene ? scene->name() : level->name();
}

void GameManager::SkipLevel() {
    if (ScenarioManager* scenarios = ScenarioManager::Instance())
        engine::Debug::LogError("Skipping level " + std::to_string(m_levelNum + 1) + " ('" +
                                scenarios->ScenarioName(m_levelNum) + "'): it cannot be played");
    // Saves the skipped level as played before loading, or the same scene would be chosen again.
    AdvanceToNextLevel();
    LoadLevelScene();
}

void GameManager::LoadLevelScene() {
    ScenarioManager* scenarios = ScenarioManager::Instance();
    if (!scenarios) return;
    m_playingTrain = TrainLevelIsDue();
    if (m_playingTrain) {
        if (!ShouldLoadScenarios()) return;
        // The train levels in turn, round and round.
        scenarios->LoadScenario(m_trainScenarioNames[static_cast<size_t>(Order().TrainLevelIndex(SavedProgress()))]);
        if (!scenarios->CurrentScenario().empty()) return;
        // A broken train level counts as played (clearing its turn) and the truck level follows.
        engine::Debug::LogError("Skipping train level " + std::to_string(static_cast<int64_t>(TrainLevelNum()) + 1) +
                                ": it cannot be loaded");
        AdvanceToNextLevel();
        m_playingTrain = false;
    }
    scenarios->LoadScenario(m_levelNum);
    if (!ShouldLoadScenarios() || !scenarios->CurrentScenario().empty()) return;
    // The scene is missing or broken (the log names its file): the player goes on with the next
    // level rather than waiting for ever on one that never starts. Saved as if played, so the
    // next success does not land on the broken one again.
    const size_t tries = scenarios->ScenarioNames().size();
    for (size_t i = 0; i < tries; ++i) {
        engine::Debug::LogError("Skipping level " + std::to_string(m_levelNum + 1) + " ('" +
                                scenarios->ScenarioName(m_levelNum) + "'): it cannot be loaded");
        AdvanceToNextLevel();
        scenarios->LoadScenario(m_levelNum);
        if (!scenarios->CurrentScenario().empty()) return;
    }
    engine::Debug::LogError("No level scene could be loaded: quitting");
    engine::Application::QuitWithFailure(NO_PLAYABLE_LEVEL_EXIT_CODE);
}

void GameManager::OnUpgradePurchased(UpgradeManager::UpgradeType type, int /*level*/) {
    // Power is the one upgrade passed to a truck already on the track. A larger tank takes effect
    // when the next truck is spawned.
    if (type != UpgradeManager::POWER) return;
    TruckController* tc = m_truckController.Get();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    if (tc && upgrades) tc->SetPower(upgrades->GetPowerLevel());
}

void GameManager::OnContainerIsEmpty() { ShowTruckIsEmptyScreen(); }

// ---------------------------------------------------------------- queries

Level* GameManager::CurrentLevel() const { return m_level.Get(); }
OverheadCam2* GameManager::Camera() const { return m_camera.Get(); }
engine::Transform* GameManager::UnitHUDParent() const { return m_unitHUDParent.Get(); }
TruckController* GameManager::GetTruckController() const { return m_truckController.Get(); }
Truck* GameManager::GetTruck() const { return m_truck.Get(); }
void GameManager::SetTrain(Train* train) { m_train = train; }
Train* GameManager::GetTrain() const { return m_train.Get(); }

// The truck wins when both are set. A train level has no truck controller, since SpawnTruck clears
// it, so the train answers there.
Vehicle* GameManager::GetVehicle() const {
    if (TruckController* tc = m_truckController.Get()) return tc;
    return m_train.Get();
}

float GameManager::FuelTankLevel() const {
    const Vehicle* v = GetVehicle();
    return v ? v->FuelTankLevel() : 0.0f;
}
bool GameManager::TruckIsDriving() const {
    const Vehicle* v = GetVehicle();
    return v && v->IsDriving();
}
// Asks whichever vehicle is current, so it holds for a truck too. The other queries here do the
// same and give 0 or false when there is none.
bool GameManager::TrainHasLowFuel() const {
    const Vehicle* v = GetVehicle();
    return v && v->HasLowFuel();
}
bool GameManager::TrainIsOutOfFuel() const {
    const Vehicle* v = GetVehicle();
    return v && v->IsOutOfFuel();
}
float GameManager::DistanceTrainHasTravelled() const {
    const Vehicle* v = GetVehicle();
    return v ? v->DistanceAlongTrack() : 0.0f;
}
bool GameManager::TruckHasFinished() const {
    const Vehicle* v = GetVehicle();
    return v && v->HasFinished();
}

float GameManager::CameraAngleRangeOverride() const {
    Level* level = m_level.Get();
    return level ? level->CameraAngleRangeOverride() : 0.0f;
}
float GameManager::CameraRestAngle() const {
    Level* level = m_level.Get();
    return level ? level->CameraRestAngle() : 0.0f;
}

glm::vec3 GameManager::TruckContainerVelocity() const {
    CargoVolume* volume = m_truckCargoVolume.Get();
    // Without a cargo volume, as in a train level, the container counts as standing still.
    return volume ? volume->Velocity() : glm::vec3(0.0f);
}

void GameManager::RemovePickup(Pickup* pickup) {
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->Remove(pickup);
}

void GameManager::CheckForNearbyPickups(const Vehicle* vehicle) {
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->CheckForNearbyPickups(vehicle);
}

// ---------------------------------------------------------------- report

void GameManager::RecordOutcome(const char* outcome) {
    // The first outcome of a level stands; later calls, and calls before any level has registered,
    // change nothing.
    if (m_reports.empty() || !m_reports.back().outcome.empty()) return;
    LevelReport& r = m_reports.back();
    r.outcome = outcome;
    r.distance = DistanceTrainHasTravelled();
    r.finishPos = Track::HasInstance() ? Track::Instance()->FinishPos() : 0.0f;
    r.seconds = engine::Time::time() - m_levelRegisteredAt;
    if (CargoManager::HasInstance()) {
        const CargoManager* cargo = CargoManager::Instance();
        r.cargoSpawned = cargo->RegisteredCount();
        // A negative count means that CompletedLevel did not set it, so a lost level takes the
        // load as it is now.
        if (r.cargoInTruck < 0) r.cargoInTruck = cargo->NumberOfItemsInTruck();
        r.cargoDelivered = cargo->DeliveredCount();
        r.deliveredShare = cargo->PercentageOfItemsThatHaveBeenDelivered();
    }
    // Without a cargo manager the report ends with 0 instead of the negative marker.
    if (r.cargoInTruck < 0) r.cargoInTruck = 0;
}

void GameManager::LevelCoinsPaid(int64_t coins) {
    // Searches from the newest report back to the first finished one, because the next level may
    // have opened its report before the coins are paid. With reports "complete", "fail" and one
    // still running, the coins go to "fail"; with none finished they are not recorded.
    for (auto it = m_reports.rbegin(); it != m_reports.rend(); ++it)
        if (!it->outcome.empty()) {
            it->coinsPaid += coins;
            return;
        }
}

int GameManager::OutcomeCount() const {
    int n = 0;
    // Each finished report adds 1 and a running one adds 0.
    for (const auto& r : m_reports) n += !r.outcome.empty();
    return n;
}
