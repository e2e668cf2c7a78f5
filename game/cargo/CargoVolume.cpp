/*
 * Fills a container with the level's cargo shortly after it starts and measures how fast the
 * container moves. Start empties the registry first and only then schedules the spawn, because a
 * Reset after spawning would drop the new items from the list. SpawnCargo checks level, templates
 * and box once; the two layout methods rely on those checks, choose points in local space and hand
 * each body to SpawnOne, which creates and registers it.
 */
#include "game/cargo/CargoVolume.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/LevelView.h"
#include "game/flow/Level.h"

namespace {
Level* CurrentLevel() {
    // Asked without creating: a container spawned outside a level has nothing to load.
    LevelView* gm = LevelView::Existing();
    return gm ? gm->CurrentLevel() : nullptr;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Used for log text only; an object outside a scene is reported by its own name.
std::string SceneName(const Level* level) {
    engine::Scene* scene = level->gameObject()->scene();
    return scene ? scene->name() : level->gameObject()->name();
}
} // namespace

void CargoVolume::Reflect(engine::TypeBuilder<CargoVolume>& t) {
    t.Field("m_volume", &CargoVolume::m_volume)
        .Required("the level's cargo is loaded into this box")
        .Field("m_spawnMode", &CargoVolume::m_spawnMode);
}

void CargoVolume::RegisterEnums() {
    engine::TypeRegistry::RegisterEnum<SpawnMode>({{"random", SpawnMode::random}, {"pyramid", SpawnMode::pyramid}},
                                                  "CargoVolume.SpawnMode");
}

void CargoVolume::SetVolume(engine::BoxCollider* volume) { m_volume = volume; }

void CargoVolume::Start() {
    if (CargoManager* manager = CargoManager::Instance()) manager->Reset();
    engine::Debug::Log("spawn cargo item");
    StartCoroutine(SpawnCargoAfterAFrame());
}

void CargoVolume::FixedUpdate() {
    glm::vec3 p = transform()->position();
    // Taken from the change in position, so it holds for a container moved by any means: 0.2 units
    // in a step of 0.02 s is 10 units per second.
    m_velocity = (p - m_previousPosition) / engine::Time::fixedDeltaTime();
    m_previousPosition = p;
}

engine::Coroutine CargoVolume::SpawnCargoAfterAFrame() {
    co_await engine::WaitForSeconds(SPAWN_DELAY);
    // The level is looked up again after the wait, so a level that has gone by then simply yields
    // no cargo.
    SpawnCargo();
}

float CargoVolume::BiggestCargoDiameter() const {
    // Stays negative when no template carries a CargoItem, which SpawnPyramid treats as no cell
    // fitting.
    float biggest = std::numeric_limits<float>::lowest();
    Level* level = CurrentLevel();
    if (!level) return biggest;
    for (const engine::Prefab& prefab : level->CargoPrefabs())
        if (CargoItem* item = prefab.GetComponent<CargoItem>()) biggest = std::max(biggest, item->Diameter());
    return biggest;
}

void CargoVolume::SpawnCargo() {
    Level* level = CurrentLevel();
    if (!level) return;
    if (level->CargoPrefabs().empty()) {
        // A level that asks for no cargo may leave the templates out without a warning.
        if (level->CargoQuantity() > 0)
            engine::Debug::LogWarning("Level in scene '" + SceneName(level) +
                                      "' gives no cargo templates; no cargo spawned");
        return;
    }
    if (!m_volume) {
        engine::Debug::LogWarning("CargoVolume on '" + gameObject()->name() + "' has no volume; no cargo spawned");
        return;
    }
    if (m_spawnMode == SpawnMode::pyramid)
        SpawnPyramid(level->CargoQuantity());
    else
        SpawnRandom(level->CargoQuantity());
}

void CargoVolume::SpawnOne(int templateIndex, const glm::vec3& localPoint, const glm::quat& worldRotation) {
    // Needs a current level and an index inside its template list; SpawnCargo has checked for the
    // level and a non-empty list before either layout runs.
    const engine::Prefab& prefab = CurrentLevel()->CargoPrefabs()[static_cast<size_t>(templateIndex)];
    glm::vec3 world = transform()->TransformPoint(localPoint);
    engine::GameObject* go = engine::Instantiate(prefab, world, worldRotation);
    if (!go) return;
    if (CargoItem* item = go->GetComponent<CargoItem>()) {
        // Without a manager the body still exists in the world but is not counted.
        if (CargoManager* manager = CargoManager::Instance()) manager->AddCargo(item);
    } else {
        engine::Debug::LogWarning("Cargo template '" + prefab.path() + "' has no CargoItem on its root");
    }
}

void CargoVolume::SpawnRandom(int quantity) {
    const int kinds = static_cast<int>(CurrentLevel()->CargoPrefabs().size());
    const glm::vec3 c = m_volume->center(), s = m_volume->size();
    // The box's opposite corners in local space: centre 1 and size 2 on an axis give 0 to 2, and a
    // draw of 0.25 lands at 0.5.
    const glm::vec3 mn = c - s * 0.5f, mx = c + s * 0.5f;
    for (int n = 0; n < quantity; ++n) {
        // Each draw is a statement of its own because C++ does not fix the order in which function
        // arguments are evaluated. The order x, z, y, template, rotation decides the layout a
        // given random sequence produces, so reordering these lines changes it.
        float rx = engine::Random::value();
        float rz = engine::Random::value();
        float ry = engine::Random::value();
        glm::vec3 local(Lerp(mn.x, mx.x, rx), Lerp(mn.y, mx.y, ry), Lerp(mn.z, mx.z, rz));
        int k = engine::Random::Range(0, kinds);
        float r1 = engine::Random::value();
        float r2 = engine::Random::value();
        float r3 = engine::Random::value();
        SpawnOne(k, local, engine::Quat::Euler(r1 * 360.0f, r2 * 360.0f, r3 * 360.0f));
    }
}

void CargoVolume::SpawnPyramid(int quantity) {
    const int kinds = static_cast<int>(CurrentLevel()->CargoPrefabs().size());
    const glm::vec3 c = m_volume->center(), s = m_volume->size();
    const glm::vec3 scale = transform()->lossyScale();
    // Cells are counted in world units because Diameter is a world size too.
    const glm::vec3 w = s * scale; // the box in world units
    const float d = BiggestCargoDiameter();
    // Rounded down to whole cells: a world width of 2.2 with a diameter of 0.5 gives 4. The test
    // on d keeps a zero or negative diameter out of the division.
    const int nx = d > 0.0f ? static_cast<int>(w.x / d) : 0;
    const int nz = d > 0.0f ? static_cast<int>(w.z / d) : 0;
    // Zero scales are refused here because the cell size is divided by the scale below.
    if (nx < 1 || nz < 1 || scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        // No whole cell fits: the layers could never reach the quantity.
        engine::Debug::LogWarning("CargoVolume on '" + gameObject()->name() + "' is narrower than its biggest cargo (" +
                                  std::to_string(d) + "); no cargo spawned");
        return;
    }
    if (quantity <= 0) return;
    // The leftover width is shared among the cells, so 2.2 over 4 cells makes each 0.55 wide,
    // never narrower than the biggest cargo. Layers are exactly one diameter apart.
    const glm::vec3 worldCell(w.x / static_cast<float>(nx), d, w.z / static_cast<float>(nz));
    // Back to local units, since SpawnOne applies the scale again: 0.55 at a scale of 2 becomes
    // 0.275.
    const glm::vec3 e = worldCell / scale;
    const float bottom = c.y - s.y * 0.5f;
    int placed = 0;
    // The quantity is tested only between layers, so the last one is always filled: 4 by 3 cells
    // and a quantity of 20 give two layers and 24 bodies. The box's height does not limit the
    // number of layers.
    for (int layer = 0; placed < quantity; ++layer) {
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < nz; ++j) {
                int k = engine::Random::Range(0, kinds);
                // The half cell centres a body in its cell across x and z; vertically the first
                // layer's origins lie on the bottom face itself.
                glm::vec3 local(e.x * (static_cast<float>(i) + 0.5f) + c.x - s.x * 0.5f,
                                bottom + e.y * static_cast<float>(layer),
                                e.z * (static_cast<float>(j) + 0.5f) + c.z - s.z * 0.5f);
                // Identity is a world rotation, so the bodies stand upright even in a tilted
                // container.
                SpawnOne(k, local, engine::Quat::Identity());
            }
            placed += nz;
        }
    }
}
