/*
 * Sets up the world for pickup tests and builds the scenes, containers and vehicles they need.
 * SetUp starts the game world, adds physics and hands the service hub a recorder; a test then
 * either loads a generated track and lays out the pickups itself, or runs a real level and reads
 * the manager found on it. The pointers handed out do not own their objects.
 */
#include "tests/game/cargo/PickupFixture.h"

#include <algorithm>

#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/support/game/GameStatics.h"

int RecordingHaptics::Count(HapticType type) const {
    return static_cast<int>(std::count(pulses.begin(), pulses.end(), type));
}

void PickupTest::SetUp() {
    StartGameWorld();
    engine::Physics::Install();
    engine::GameObject* hapticsObject = engine::GameObject::Create("RecordingHaptics");
    // m_haptics is a raw pointer that tests read to the end, so its object has to survive the
    // scene loads in between.
    engine::DontDestroyOnLoad(hapticsObject);
    m_haptics = hapticsObject->AddComponent<RecordingHaptics>();
    // The hub keeps the first haptics manager it is given: the boot's own comes second.
    VTCore::ServiceHub::Instance().InitialiseHapticsServiceHub(m_haptics);
}

void PickupTest::TearDown() { EndGameWorld(); }

// trackFields follows a comma in the JSON and so needs at least one member, while managerFields
// may be empty. A failed load ends only this method; the calling test runs on without the frame.
void PickupTest::LoadTrackScene(float length, const std::string& trackFields, const std::string& managerFields,
                                float groundLength) {
    if (groundLength < 0.0f) groundLength = length;
    // The slab starts at z = 0 because its centre sits at half its length: 1000 puts the centre at
    // 500, covering 0 to 1000.
    const std::string ground = std::to_string(groundLength);
    // The land is a deep slab: rays of unlimited length miss thin boxes now and then.
    const std::string scene = R"({"objects": [
      {"id": "spline", "name": "Spline", "components": [{"type": "SplineContainer",
        "fields": {"m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, )" +
                              std::to_string(length) + R"(]}]}}}]},
      {"name": "Track", "components": [{"type": "Track", "fields": {"m_trackSpline": {"ref": "spline"}, )" +
                              trackFields + R"(}}]},
      {"name": "Ground", "layer": "Ground", "position": [0, -50, )" +
                              std::to_string(groundLength / 2) +
                              R"(], "components": [{"type": "BoxCollider", "fields": {"size": [100, 100, )" + ground +
                              R"(]}}]},
      {"name": "Pickups", "components": [{"type": "PickupManager", "fields": {)" +
                              managerFields + R"(}}]}
    ]})";
    engine::AssetDatabase::SetInMemory("scenes/PickupTestTrack", scene);
    ASSERT_NE(engine::SceneManager::LoadScene("PickupTestTrack", engine::LoadSceneMode::Additive), nullptr);
    Step();
}

PickupManager* PickupTest::Manager() const {
    auto managers = engine::FindObjectsOfType<PickupManager>();
    return managers.empty() ? nullptr : managers.front();
}

engine::BoxCollider* PickupTest::MakeContainer(const glm::vec3& position, const glm::vec3& center,
                                               const glm::vec3& size) {
    // The object gets position and the collider gets center as a local offset: position (0, 2,
    // 100), center (0, 1, 0) and size (2, 2, 4) make a box from y = 2 to y = 4.
    engine::GameObject* go = engine::GameObject::Create("Container");
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    return box;
}

FakeVehicle* PickupTest::MakeVehicle(float distance) {
    FakeVehicle* v = engine::GameObject::Create("Vehicle")->AddComponent<FakeVehicle>();
    v->distance = distance;
    return v;
}

PickupManager* PickupTest::LevelPickups() {
    // A missing game manager, level or component each gives null, which is also how a level
    // without pickups shows up.
    GameManager* gm = Gm();
    Level* level = gm ? gm->CurrentLevel() : nullptr;
    return level ? level->GetComponent<PickupManager>() : nullptr;
}

CargoManager* PickupTest::Cargo() { return CargoManager::Instance(); }

int PickupTest::LivePickupObjects() {
    int n = 0;
    // Searches the whole world, not just the current level's manager, so pickups left over from an
    // earlier level are counted too.
    for (Pickup* p : engine::FindObjectsOfType<Pickup>())
        if (!p->gameObject()->IsDestroying()) ++n;
    return n;
}
