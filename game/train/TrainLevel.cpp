/*
 * Creates a level's train from a template, configures it, and links it to the LevelView and the
 * chase camera. Start does the building and keeps references to what it made. LateUpdate has no
 * effect until the train derails, then moves a marker for the camera to follow. OnDestroy undoes
 * the links and destroys what Start and LateUpdate created.
 */
#include "game/train/TrainLevel.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/camera/ChaseCam.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/LevelView.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"

void TrainLevel::Reflect(engine::TypeBuilder<TrainLevel>& t) {
    t.Field("m_trainPrefab", &TrainLevel::m_trainPrefab)
        .Required("the level's train is made from it")
        .Field("m_trackSpline", &TrainLevel::m_trackSpline)
        .Required("the train runs along it")
        .Field("m_tutorialPrefab", &TrainLevel::m_tutorialPrefab)
        .Field("m_maxFuel", &TrainLevel::m_maxFuel)
        .Range(0.0, 1.0e6)
        .Field("m_power", &TrainLevel::m_power)
        .Range(0.0, 1000.0);
}

// Mirrors the choice made in Start: a positive level value replaces the upgrade's, so buying that
// upgrade changes nothing here. With m_maxFuel at 50, FUEL gives false; at 0 it gives true.
bool TrainLevel::UpgradeHasEffect(UpgradeManager::UpgradeType type) const {
    switch (type) {
    case UpgradeManager::FUEL: return m_maxFuel <= 0.0f;
    case UpgradeManager::POWER: return m_power <= 0.0f;
    case UpgradeManager::OFFLINE_EARNINGS:
    case UpgradeManager::FORMATION: break;
    }
    // Reached for the types that have no overriding level value.
    return true;
}

void TrainLevel::Start() {
    engine::GameObject* go = m_trainPrefab ? engine::Instantiate(m_trainPrefab) : nullptr;
    Train* train = go ? go->GetComponent<Train>() : nullptr;
    if (!train) {
        engine::Debug::LogError("Train level '" + gameObject()->name() + "' has no train template with a Train");
        // An instance without a Train is destroyed at once so it does not stay in the scene.
        // m_train remains empty, which makes LateUpdate and AimCamera do nothing.
        if (go) engine::Destroy(go);
        return;
    }
    m_train = train;

    // The set-up calls, in the order the train needs them, before it first runs.
    UpgradeManager* upgrades = UpgradeManager::Existing();
    train->SetSpline(m_trackSpline.Get());
    // Without a positive level value or an UpgradeManager the tank is set to 0; power below
    // follows the same rule.
    train->SetMaxFuel(m_maxFuel > 0.0f ? m_maxFuel : (upgrades ? upgrades->GetFuelCapacity() : 0.0f));
    train->SetPower(m_power > 0.0f ? m_power : (upgrades ? upgrades->GetPowerLevel() : 0.0f));
    train->Setup();

    if (LevelView* gm = LevelView::Existing()) {
        gm->SetTrain(train);
        // The prompts hang under the LevelView's HUD rather than under this object, so OnDestroy
        // has to remove them itself.
        if (m_tutorialPrefab) m_tutorial = engine::Instantiate(m_tutorialPrefab, gm->UnitHUDParent());
    }
    m_chaseCam = engine::FindObjectOfType<ChaseCam>();
    AimCamera(true);
}

void TrainLevel::LateUpdate() {
    Train* train = m_train.Get();
    ChaseCam* cam = m_chaseCam.Get();
    TrainCar* front = train ? train->GetCar(0) : nullptr;
    engine::Transform* loco = front ? front->BodyTransform() : nullptr;
    // A non-null loco implies a non-null train, so the train needs no check of its own.
    if (!cam || !loco || !train->HasFallenOff()) return;
    // A derailed car tumbles with its chase marker: the camera follows the wreck from where the
    // marker was when it left the rails, without the spin.
    if (!m_wreckTarget) {
        engine::Transform* chase = front->CameraChaseTarget();
        // Taken once, at the first frame seen derailed. With the marker at (0, 5, -10) and the
        // body at (0, 1, 0) the offset is (0, 4, -10); a body later at (3, 0, 2) puts the target
        // at (3, 4, -8). Without a marker, the camera's present position serves, so it keeps its
        // distance.
        m_wreckOffset = chase ? chase->position() - loco->position() : cam->transform()->position() - loco->position();
        m_wreckTarget = engine::GameObject::Create("WreckCameraTarget", transform());
        // Only MoveTo changes; LookAt stays as AimCamera set it.
        cam->MoveTo = m_wreckTarget->transform();
    }
    m_wreckTarget->transform()->SetPosition(loco->position() + m_wreckOffset);
}

// With snap the camera is placed and turned immediately, instead of starting from wherever it
// stood before.
void TrainLevel::AimCamera(bool snap) {
    Train* train = m_train.Get();
    ChaseCam* cam = m_chaseCam.Get();
    TrainCar* front = train ? train->GetCar(0) : nullptr;
    if (!cam || !front) return;
    cam->MoveTo = front->CameraChaseTarget();
    cam->LookAt = front->BodyTransform();
    if (snap && cam->MoveTo) cam->transform()->SetPosition(cam->MoveTo->position());
    // Turned after being moved, because the direction to the body depends on where the camera
    // stands.
    if (snap && cam->LookAt) cam->transform()->LookAt(cam->LookAt->position());
}

void TrainLevel::OnDestroy() {
    // Cleared only if the LevelView still holds this train, so a train registered by another level
    // is kept.
    if (LevelView* gm = LevelView::Existing())
        if (gm->GetTrain() == m_train.Get()) gm->SetTrain(nullptr);
    if (Train* train = m_train.Get()) engine::Destroy(train->gameObject());
    if (engine::GameObject* prompts = m_tutorial.Get()) engine::Destroy(prompts);
    if (engine::GameObject* marker = m_wreckTarget.Get()) engine::Destroy(marker);
    // The camera is left alone: its marks were on this train and read as absent once it is gone,
    // while the next level, loaded before this one unloads, may already have aimed it anew.
}

Train* TrainLevel::GetTrain() const { return m_train.Get(); }
engine::GameObject* TrainLevel::TutorialPrompts() const { return m_tutorial.Get(); }
