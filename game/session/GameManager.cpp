/*
 * Ties level scenes to the session, the saved progression and the screens. Awake subscribes to the
 * gameplay events and asks for a level scene; the registration of that level replaces the session
 * and picks the next screen from the completed flag. The end of a level records an outcome and
 * swaps the top screen, and an advance after a win also keeps stars and coins due in the save. The
 * session starts as an empty object and is only ever replaced by another, so the forwarding
 * methods use it unchecked. Vehicle, train and cargo can be absent, and the queries about them
 * then give a neutral value.
 */
#include "game/session/GameManager.h"

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/audio/GameSounds.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/economy/Wallet.h"
#include "game/train/Train.h"
#include "game/train/TrainLevel.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/session/LevelNeeds.h"
#include "game/flow/ScenarioManager.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/GraphicsSettingWidget.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/Vehicle.h"
#include "savedata/SaveStore.h"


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
            // Equal shares pass; only a reversed order is refused. The defaults, 0.7 for two stars
            // and 0.95 for three, are in order.
            if (gm.m_threeStarCargoShare < gm.m_twoStarCargoShare)
                fail("m_threeStarCargoShare", "three stars cannot ask for less cargo than two");
            // Warnings run the other way from cargo: fewer are better, so the three-star limit
            // must be the lower or equal one, as with the defaults 0 and 2.
            if (gm.m_twoStarTrainWarnings < gm.m_threeStarTrainWarnings)
                fail("m_twoStarTrainWarnings", "two stars cannot allow fewer warnings than three");
            // The index goes into the field path, so a bad second entry is reported as
            // m_trainScenarioNames[1].
            for (size_t i = 0; i < gm.m_trainScenarioNames.size(); ++i)
                if (!engine::SceneManager::CanLoadScene(gm.m_trainScenarioNames[i]))
                    fail("m_trainScenarioNames[" + std::to_string(i) + "]",
                         "no scene named '" + gm.m_trainScenarioNames[i] + "'");
        });
}

void GameManager::Awake() {
    // Must run before the test below, which reads what the base class decided about a second
    // instance. Leaving there keeps the duplicate from subscribing, loading a level or opening a
    // screen.
    MonoSingleton::Awake();
    if (IsDestroying()) return; // a second game manager removed itself
    // The saved numbers have to be in before LoadLevelScene chooses a scene by them.
    m_progression.ReadSaved();
    GameplayEvents::RestartedGame.Subscribe({this, &GameManager::OnRestartedGame});
    GameplayEvents::UpgradePurchased.Subscribe({this, &GameManager::OnUpgradePurchased});
    GameplayEvents::ContainerIsEmpty.Subscribe({this, &GameManager::OnContainerIsEmpty});
    // Screens are created under this canvas, so it is handed over before the first PushScreen
    // below.
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    m_progression.LoadLevelScene();
    GameScreenManager::PushScreen(GameScreenManager::START_SCREEN, false);
}

void GameManager::Start() {
    // No level has been won yet in this run; the flag is set so that a registration from here on
    // opens the start screen instead of going straight into driving.
    m_progression.SetCompletedLevel(true);
    GraphicsSettingWidget::ApplySaved();
    // Stars of a level won at the finish line whose delivery the last run did not see complete.
    LevelStars::ApplyDueFromAnEarlierRun();
    // Coins a level-complete screen showed when the last run died with it open.
    Wallet::PayCoinsDue();
}

void GameManager::OnDestroy() {
    // Takes back the three subscriptions of Awake with the same object and method pairs; one left
    // behind would keep a pointer to this object after it is gone.
    GameplayEvents::RestartedGame.Unsubscribe({this, &GameManager::OnRestartedGame});
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &GameManager::OnUpgradePurchased});
    GameplayEvents::ContainerIsEmpty.Unsubscribe({this, &GameManager::OnContainerIsEmpty});
}

// ---------------------------------------------------------------- level cycle

void GameManager::RegisterLevel(Level* level) {
    // A null level skips this check, as does a scene with m_loadScenarios off, and still gets a
    // new session below.
    if (level && ShouldLoadScenarios()) {
        // The start-up check refuses a level that cannot be played; one that changed since, or
        // that the saved upgrades leave without a tank, is skipped with the reason.
        std::string unmet;
        const bool playable = LevelNeeds::Check(*level, LevelNeeds::Supply::Now(UpgradeManager::Existing()),
                                                [&](const std::string& field, const std::string& why) {
                                                    // Each call overwrites the text, so the log shows
                                                    // the last reason given, as "field: reason", or the
                                                    // bare reason when no field is named.
                                                    unmet = field.empty() ? why : field + ": " + why;
                                                });
        if (!playable) {
            engine::Debug::LogError("Level scene '" + SceneNameOf(level) + "' cannot be played: " + unmet);
            // Returns before the session is replaced, so the refused level gets no session, truck
            // or report entry.
            m_progression.SkipLevel();
            return;
        }
    }
    // Nothing of the last level's play is kept: its session ends with this one's start.
    m_session = std::make_unique<LevelSession>(level, *m_session);
    // The cargo counts belong to the level: one without a cargo volume (a train level met
    // after a truck level) must not report or show the last truck level's load.
    if (CargoManager* cargo = CargoManager::Existing()) cargo->Reset();
    // Without a level there is no truck to spawn, but the pickup and report steps below still run
    // on the new session.
    if (level) m_session->SpawnTruck(UpgradeManager::Instance(), m_camera.Get());
    m_session->SpawnPickups();
    m_session->OpenReport(m_reports, m_progression.RunningIndex());

    // A set flag leads to the start screen, and no start event is sent from here. A cleared one
    // means driving at once, so the gameplay screen is put in place first and the start event
    // follows it.
    if (m_progression.HasCompletedLevel()) {
        ShowStartScreen(true);
    } else {
        GameScreenManager::ReplaceScreen(GameScreenManager::GAMEPLAY_SCREEN, false);
        GameplayEvents::SendGameStartedEvent();
    }
}

void GameManager::ShowStartScreen(bool push) {
    if (push) {
        // At launch the start screen goes over the first one. After a level the top is that
        // level's end screen: pushing over it would keep one more screen alive for every level
        // played, so it is replaced instead.
        UI::Screen* top = UI::ScreenManager::Instance()->GetCurrentScreen();
        // Pushes when no screen is open or when a start screen is already on top; any other top
        // screen is replaced.
        if (top && !dynamic_cast<StartScreen*>(top))
            GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false);
        else
            GameScreenManager::PushScreen(GameScreenManager::START_SCREEN, false);
        // Runs after the start screen is up, and only on the push path, so replacing a screen with
        // push false never triggers the while-away check.
        if (UpgradeManager* upgrades = UpgradeManager::Instance()) upgrades->WhileYouWereAwayPopupCheck();
    } else {
        GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false);
    }
}

void GameManager::ShowLevelCompleteScreen(LevelOutcome::LevelCompleteStatus completeStatus) {
    // Any status other than LEVEL_COMPLETE is reported as "fail", while the losing sound below is
    // tied to LEVEL_FAIL itself.
    m_session->RecordOutcome(completeStatus == LevelCompleteScreen::LEVEL_COMPLETE ? "complete" : "fail");
    if (completeStatus == LevelCompleteScreen::LEVEL_FAIL)
        if (GameSounds* sounds = GameSounds::Current()) sounds->OnLevelLost();
    auto* screen =
        dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE, false));
    // The cast gives null when the screen that came up is of another type or none did; the
    // configuration is then left out and the outcome stays recorded.
    if (screen) screen->Config(completeStatus);
}

void GameManager::ShowTruckIsEmptyScreen() {
    // An emptied container gets its own outcome text, apart from "fail", and counts as a finished
    // level in OutcomeCount.
    m_session->RecordOutcome("empty");
    if (GameSounds* sounds = GameSounds::Current()) sounds->OnLevelLost();
    auto* screen =
        dynamic_cast<EmptyTruckScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::TRUCK_IS_EMPTY, false));
    if (screen) screen->Config();
    // The outcome is recorded and the screen configured before the vehicle is told to stop.
    // Between levels there is no vehicle, hence the test.
    if (Vehicle* vehicle = GetVehicle()) vehicle->Stop();
}

// False only clears the flag for the next registration; true also tells the session that the
// finish was reached.
void GameManager::CompletedLevel(bool completed) {
    m_progression.SetCompletedLevel(completed);
    if (completed) m_session->ReachedFinish();
}

// The order matters: stars are judged for the level just won, then the progression moves on, then
// the coins are worked out from the new level number, and the commit comes last so that it covers
// all three. Without a win only the advance is written and committed.
void GameManager::AdvanceToNextLevel(bool won) {
    // The level's stars go into this same write.
    if (won) m_session->JudgeStarsAtWin(StarRules(), m_progression.StarsIndex());
    m_progression.WriteAdvance();
    // Worked out after the advance, as the screen does (the coin value follows the level
    // number), and written with it: a level never counts as won without its coins owed.
    // The amount the screen's sequence ends on: a tap completes it, so that is what it pays.
    if (won) Wallet::KeepCoinsDue(Wallet::FinalLevelEarningsNow(true));
    // Written through at once: the player may close (or lose) the app before continuing.
    VTCore::SaveData::SaveStore::Commit();
}

void GameManager::CargoDelivered() { m_session->CargoDelivered(StarRules()); }

// Built from the fields on every call, so a changed threshold counts from the next judgement on.
LevelStars::Rules GameManager::StarRules() const {
    LevelStars::Rules rules;
    rules.twoStarShare = m_twoStarCargoShare;
    rules.threeStarShare = m_threeStarCargoShare;
    rules.threeStarWarnings = m_threeStarTrainWarnings;
    rules.twoStarWarnings = m_twoStarTrainWarnings;
    return rules;
}

LevelOrder GameManager::Order() const { return m_progression.Order(); }
LevelProgress GameManager::SavedProgress() const { return m_progression.SavedProgress(); }
void GameManager::SaveProgress(const LevelProgress& progress) { m_progression.SaveProgress(progress); }
int GameManager::CurrentLevelNum() { return m_progression.CurrentLevelNum(); }
int GameManager::TrainLevelNum() const { return m_progression.TrainLevelNum(); }
bool GameManager::TrainLevelIsDue() const { return m_progression.TrainLevelIsDue(); }
std::string GameManager::LevelLabel() { return m_progression.LevelLabel(); }

// Leaves the saved progress alone. The session object stays until the new level registers, so
// queries made in between still reach a session, one whose truck has been destroyed.
void GameManager::LoadNewLevel(const std::string& levelName) {
    m_session->ClearAllPickups();
    m_session->DestroyTruck();
    ScenarioManager::Instance()->LoadScenario(levelName);
}

void GameManager::TruckHasStartedMoving() { m_session->TruckHasStartedMoving(); }
float GameManager::BonusTimeLeft() const { return m_session->BonusTimeLeft(); }
bool GameManager::IsWithinTimeLimit() const { return m_session->IsWithinTimeLimit(); }

// ---------------------------------------------------------------- events

void GameManager::OnRestartedGame() {
    // The completed flag is not touched here, so its present value decides whether the reloaded
    // level opens with the start screen or goes straight into driving.
    m_session->DestroyTruck();
    m_progression.LoadLevelScene();
}

std::string GameManager::SceneNameOf(const Level* level) {
    // A level that is in no scene is named after its own object. The level itself must not be
    // null.
    const engine::Scene* scene = level->gameObject()->scene();
    return scene ? scene->name() : level->name();
}

void GameManager::OnUpgradePurchased(UpgradeManager::UpgradeType type, int /*level*/) {
    // Only a power upgrade is passed on to the truck in play; other types end here. With a train,
    // or between levels, there is no truck controller and nothing is set. The event's level number
    // is ignored in favour of what the upgrade manager reports.
    if (type != UpgradeManager::POWER) return;
    TruckController* tc = GetTruckController();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    if (tc && upgrades) tc->SetPower(upgrades->GetPowerLevel());
}

void GameManager::OnContainerIsEmpty() { ShowTruckIsEmptyScreen(); }

// ---------------------------------------------------------------- queries

Level* GameManager::CurrentLevel() const { return m_session->CurrentLevel(); }
OverheadCam2* GameManager::Camera() const { return m_camera.Get(); }
engine::Transform* GameManager::UnitHUDParent() const { return m_unitHUDParent.Get(); }
TruckController* GameManager::GetTruckController() const { return m_session->GetTruckController(); }
Truck* GameManager::GetTruck() const { return m_session->GetTruck(); }
void GameManager::SetTrain(Train* train) { m_session->SetTrain(train); }
Train* GameManager::GetTrain() const { return m_session->GetTrain(); }

const TrainLevel* GameManager::InPlayTrainLevel() const {
    // The train is asked first, so a TrainLevel remembered from an earlier level is not returned
    // once its train has been cleared.
    if (!GetTrain()) return nullptr;
    // Searches only while the reference gives nothing. Until the search succeeds each call repeats
    // it, and afterwards the remembered object is used; m_trainLevel is mutable so that this const
    // query can fill it.
    if (!m_trainLevel.Get()) m_trainLevel = engine::FindObjectOfType<TrainLevel>();
    return m_trainLevel.Get();
}

bool GameManager::UpgradeChangesLevel(UpgradeType type) const {
    const TrainLevel* trainLevel = InPlayTrainLevel();
    // Without a train level in play, each upgrade type counts as having an effect.
    return !trainLevel || trainLevel->UpgradeHasEffect(type);
}

Vehicle* GameManager::GetVehicle() const { return m_session->GetVehicle(); }

// Without a vehicle this gives 0, the figure of an empty tank, yet TrainIsOutOfFuel gives false
// then. To tell "no vehicle" from "no fuel", ask GetVehicle.
float GameManager::FuelTankLevel() const {
    const Vehicle* v = GetVehicle();
    return v ? v->FuelTankLevel() : 0.0f;
}
bool GameManager::TruckIsDriving() const {
    const Vehicle* v = GetVehicle();
    return v && v->IsDriving();
}
// Despite the name this asks whichever vehicle GetVehicle returns, so it answers for a truck as
// well; the same holds for the out-of-fuel and distance queries below.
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
    // With no level in play this and the rest angle below both give 0.
    Level* level = CurrentLevel();
    return level ? level->CameraAngleRangeOverride() : 0.0f;
}
float GameManager::CameraRestAngle() const {
    Level* level = CurrentLevel();
    return level ? level->CameraRestAngle() : 0.0f;
}

bool GameManager::TrainHasFallenOff() const {
    // A truck controller takes precedence: while one exists the train is ignored and the answer is
    // false, in line with the choice GetVehicle makes.
    const Train* train = GetTruckController() ? nullptr : GetTrain();
    return train && train->HasFallenOff();
}

LevelView::Showing GameManager::ScreenShowing() const {
    // A missing screen manager and an empty screen stack give the same answer, NOTHING.
    if (!UI::ScreenManager::HasInstance()) return Showing::NOTHING;
    UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
    if (!screen) return Showing::NOTHING;
    auto* start = dynamic_cast<StartScreen*>(screen);
    // A start screen counts as waiting only until its game has started; from then on it is
    // OTHER_SCREEN, like any screen of another type.
    return start && !start->GameHasStarted() ? Showing::START_SCREEN_WAITING : Showing::OTHER_SCREEN;
}

engine::Camera* GameManager::WorldCamera() const {
    OverheadCam2* follow = Camera();
    return follow ? follow->Camera() : nullptr;
}

// Tells whether a cargo manager exists, not whether anything is loaded: it can be true while
// CargoAboard gives 0.
bool GameManager::HasCargo() const { return CargoManager::HasInstance(); }
int GameManager::CargoLoaded() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo ? cargo->RegisteredCount() : 0;
}
// Counts what is in the truck now, while CargoLoaded counts what was registered. Both give 0
// without a cargo manager.
int GameManager::CargoAboard() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo ? cargo->NumberOfItemsInTruck() : 0;
}
int GameManager::FruitAboard() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo ? cargo->NumberOfFruitInTruck() : 0;
}
float GameManager::CargoDeliveredShareOfLoad() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo ? cargo->DeliveredShareOfLoad() : 0.0f;
}
bool GameManager::CargoJumpingIntoBin() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo && cargo->JumpingIntoBin();
}
bool GameManager::CargoDeliveryIsComplete() const {
    const CargoManager* cargo = CargoManager::Existing();
    return cargo && cargo->ItemDeliveryIsComplete();
}

void GameManager::CargoBodies(std::vector<CargoBody>& out) const {
    // Emptied before the manager is looked up, so a caller that reuses its vector gets an empty
    // list, not the last one, when there is no cargo.
    out.clear();
    const CargoManager* cargo = CargoManager::Existing();
    if (!cargo) return;
    for (const engine::Ref<CargoItem>& ref : cargo->Cargos()) {
        CargoItem* item = ref.Get();
        engine::Rigidbody* body = item ? item->Body() : nullptr;
        // Items that are gone or have no body are left out, so the list can be shorter than
        // Cargos() and its positions need not match; the handle identifies the item.
        if (body) out.push_back({ref.GetHandle(), body, item->IsInTruck(), item->JumpTimer()});
    }
}

glm::vec3 GameManager::TruckContainerVelocity() const { return m_session->TruckContainerVelocity(); }
void GameManager::RemovePickup(Pickup* pickup) { m_session->RemovePickup(pickup); }
void GameManager::CheckForNearbyPickups(const Vehicle* vehicle) { m_session->CheckForNearbyPickups(vehicle); }

// ---------------------------------------------------------------- report

void GameManager::LevelCoinsPaid(int64_t coins) {
    // Searches from the newest entry back, because the last one may belong to a level still in
    // play. With outcomes "complete", "fail" and none yet, the coins go to the second entry.
    // Repeated payments add up, and when no level has an outcome the amount is not recorded.
    for (auto it = m_reports.rbegin(); it != m_reports.rend(); ++it)
        if (!it->outcome.empty()) {
            it->coinsPaid += coins;
            return;
        }
}

int GameManager::OutcomeCount() const {
    int n = 0;
    // Adds 1 for each report with outcome text, so "complete", "fail" and a level still in play
    // make 2. The outcome "empty" is text like the others and counts.
    for (const auto& r : m_reports) n += !r.outcome.empty();
    return n;
}

// ---------------------------------------------------------------- the view's accessors

// The modules below the game manager reach it through LevelView: these are its own accessors,
// so they find, create or miss it exactly as GameManager's do.
LevelView* LevelView::Instance() { return GameManager::Instance(); }
LevelView* LevelView::Existing() { return GameManager::Existing(); }
bool LevelView::HasInstance() { return GameManager::HasInstance(); }

// Unlike RegisterLevel, this judges by the supply at the start instead of the present one, and
// hands each fault straight to the caller's fail; the result of Check is not used.
void LevelView::CheckPlayable(const Level& level, const engine::FieldFail& fail) {
    // The upgrades are the first scene's, in place before any level is built.
    LevelNeeds::Check(level, LevelNeeds::Supply::AtStart(UpgradeManager::Existing()), fail);
}
