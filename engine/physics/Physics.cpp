/*
 * Owns the one physics world and the one settings object, and passes calls on to them. Settings
 * exist without a world: SettingsChanged hands them over if one is installed, and a world built
 * later reads them in its constructor. Loading goes from project folder to file to JSON document,
 * and nothing is stored until the whole document has been checked. Ray casts need a world and
 * otherwise report no hit.
 */
#include "engine/physics/Physics.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
PhysicsSettings& Settings() {
    static PhysicsSettings s_settings;
    return s_settings;
}
std::unique_ptr<PhysicsWorld>& World() {
    static std::unique_ptr<PhysicsWorld> s_world;
    return s_world;
}
} // namespace

void Physics::Install() {
    // The Runtime must outlive the world (statics end in reverse order of construction).
    Runtime& runtime = Runtime::Get();
    if (World()) return;
    World() = std::make_unique<PhysicsWorld>();
    PhysicsWorld::SetCurrent(World().get());
    runtime.AddSubsystem(World().get());
    World()->AdoptEnabledComponents();
}

void Physics::Uninstall() {
    if (!World()) return;
    // The Runtime drops its pointer before the world is freed, and Current() is already null while
    // the world's destructor releases the components.
    Runtime::Get().RemoveSubsystem(World().get());
    PhysicsWorld::SetCurrent(nullptr);
    World().reset();
}

bool Physics::IsInstalled() { return World() != nullptr; }

void Physics::LoadSettings(const nlohmann::json& doc, const std::string& file) {
    std::array<std::string, 32> names;
    PhysicsSettings s = PhysicsSettings::FromJson(doc, file, names); // throws before any change
    // FromJson starts from the current names, so layers the document does not mention keep theirs,
    // whereas settings it omits return to their defaults.
    for (int i = 0; i < 32; ++i) Layers::SetLayerName(i, names[static_cast<size_t>(i)]);
    Settings() = s;
    SettingsChanged(true);
}

void Physics::LoadSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(path, "", std::string("is not valid JSON: ") + e.what());
    }
    LoadSettings(doc, path);
}

void Physics::LoadProjectSettings(const std::string& assetsDir) {
    std::filesystem::path file = std::filesystem::path(assetsDir) / "ProjectSettings.json";
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a missing folder is treated
    // like a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    LoadSettingsFile(file.string());
}

const PhysicsSettings& Physics::settings() { return Settings(); }

void Physics::SetSettings(const PhysicsSettings& s) {
    Settings() = s;
    SettingsChanged(true);
}

void Physics::ResetSettings() {
    Settings() = PhysicsSettings{};
    Layers::ResetToDefaults();
    SettingsChanged(true);
}

glm::vec3 Physics::gravity() { return Settings().gravity; }

void Physics::SetGravity(const glm::vec3& g) {
    // Only gravity differs, so the world is told that the layer matrix is as before.
    Settings().gravity = g;
    SettingsChanged(false);
}

bool Physics::queriesHitTriggers() { return Settings().queriesHitTriggers; }
// Raycast reads this flag anew for each UseGlobal query, so the new value counts without a call to
// SettingsChanged.
void Physics::SetQueriesHitTriggers(bool hit) { Settings().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Setting a pair to the state it already has returns early and spares the world a matrix
    // update.
    if (Settings().Ignores(a, b) == ignore) return;
    Settings().SetIgnore(a, b, ignore);
    SettingsChanged(true);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return Settings().Ignores(a, b); }

// As a signed int, the mask of a layer that collides with all 32 layers is -1.
int Physics::GetLayerCollisionMask(int layer) { return static_cast<int>(Settings().CollisionMask(layer)); }

void Physics::SettingsChanged(bool matrixChanged) {
    if (World()) World()->ApplySettings(matrixChanged);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    if (!World()) return false;
    // UseGlobal takes the project flag; Ignore gives false and Collide gives true whatever that
    // flag says.
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? Settings().queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
    return World()->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

} // namespace engine
