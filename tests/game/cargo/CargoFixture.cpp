/*
 * Builds the world, the objects and the level scene that the cargo tests run on. SetUp starts the
 * game world first and then hooks the gameplay trace, so m_events collects the names of the events
 * reported from there on. Items and containers are assembled component by component in code,
 * whereas a level goes in as JSON text through the asset database and the ordinary scene loader.
 * Tests read the result back through the manager's single instance.
 */
#include "tests/game/cargo/CargoFixture.h"

#include "tests/support/game/GameStatics.h"

#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "game/RegisterGameTypes.h"
#include "game/cargo/CargoCounter.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/SimpleBank.h"


void CargoTest::SetUp() {
    StartGameWorld();
    // The hook keeps a raw `this` and drops the event's payload: tests can check which events
    // came, not what they carried.
    GameplayEvents::SetTraceHook([this](const char* name, const nlohmann::json&) { m_events.emplace_back(name); });
}

void CargoTest::TearDown() { EndGameWorld(); }

void CargoTest::InstallPhysics() { engine::Physics::Install(); }

CargoItem* CargoTest::MakeItem(const std::string& name, const glm::vec3& position, float size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetLayer(engine::Layers::NameToLayer("Cargo"));
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(size));
    go->AddComponent<engine::Rigidbody>();
    // Added last, when the collider and the body are already on the object.
    return go->AddComponent<CargoItem>();
}

engine::GameObject* CargoTest::MakeContainer(const glm::vec3& position) {
    engine::GameObject* root = engine::GameObject::Create("Container");
    root->transform()->SetPosition(position);
    // Kinematic, so neither gravity nor the load on the floor moves the container.
    root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto part = [&](const char* name, glm::vec3 center, glm::vec3 size, bool trigger) {
        engine::GameObject* g = engine::GameObject::Create(name, root->transform());
        g->transform()->SetLocalPosition(center);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return g;
    };
    // The walls' inner faces bound the space: 2.15 - 0.3 / 2 = 2 on each side and 3.15 - 0.15 = 3
    // at each end. The floor's top is at -0.2 + 0.4 / 2 = 0, level with the root.
    part("Floor", {0, -0.2f, 0}, {4.6f, 0.4f, 6.6f}, false);
    part("WallLeft", {-2.15f, 1, 0}, {0.3f, 2, 6}, false);
    part("WallRight", {2.15f, 1, 0}, {0.3f, 2, 6}, false);
    part("WallFront", {0, 1, 3.15f}, {4.6f, 2, 0.3f}, false);
    part("WallBack", {0, 1, -3.15f}, {4.6f, 2, 0.3f}, false);
    part("Counter", {0, 1, 0}, {4, 2, 6}, true)->AddComponent<CargoCounter>();
    return root;
}

void CargoTest::LoadLevelScene(const std::string& levelFields) {
    // The fields are pasted in unchecked, so they must be a whole JSON object; "{}" sets none.
    const std::string scene = R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"m_loadScenarios": false}}]},
      {"name": "Level", "components": [{"type": "Level", "fields": )" +
                              levelFields + R"(}]}
    ]})";
    engine::AssetDatabase::SetInMemory("scenes/CargoTestLevel", scene);
    // A failed ASSERT leaves only this helper: the frame is skipped, but the calling test goes on.
    ASSERT_NE(engine::SceneManager::LoadScene("CargoTestLevel", engine::LoadSceneMode::Additive), nullptr);
    Step();
}

CargoManager* CargoTest::Cargo() { return CargoManager::Instance(); }

std::vector<CargoItem*> CargoTest::Items() {
    std::vector<CargoItem*> out;
    // The registry can still list handles of destroyed items. Those give null here, so the result
    // may be shorter than ListedCount().
    for (const auto& ref : Cargo()->Cargos())
        if (CargoItem* item = ref.Get()) out.push_back(item);
    return out;
}
