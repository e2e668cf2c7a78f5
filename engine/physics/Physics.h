#pragma once
#include <limits>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "engine/scene/Layers.h"

namespace engine {

/// The physics scene's static face: install, project settings, gravity, layer collision matrix
/// and ray casts. Settings live here whether or not a world is installed.
class Physics {
public:
    static constexpr int DEFAULT_RAYCAST_LAYERS = Layers::DEFAULT_RAYCAST_LAYERS;
    static constexpr int ALL_LAYERS = Layers::ALL_LAYERS;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    /// Creates the physics world and registers it with the Runtime (idempotent). Colliders and
    /// rigid bodies that are already enabled join it.
    static void Install();
    /// Removes and frees the world; components keep their settings and velocities.
    static void Uninstall();
    static bool IsInstalled();

    /// Applies a project settings document (see PhysicsSettings::FromJson). Throws ContentError
    /// naming `file` and the JSON path; nothing changes on error.
    static void LoadSettings(const nlohmann::json& doc, const std::string& file = "ProjectSettings.json");
    /// Reads and applies a settings file. Throws ContentError naming the file.
    static void LoadSettingsFile(const std::string& path);
    /// Applies "<assetsDir>/ProjectSettings.json" when it exists (else keeps the defaults).
    /// Throws ContentError naming the file.
    static void LoadProjectSettings(const std::string& assetsDir);
    static const PhysicsSettings& settings();
    /// Replaces all settings (gravity, solver, matrix); layer names are left as they are.
    static void SetSettings(const PhysicsSettings& s);
    /// Engine defaults; layer names back to Layers' defaults.
    static void ResetSettings();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Layers a and b (0..31) stop (or resume) colliding and triggering, from the next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Bits of the layers that collide with `layer`.
    static int GetLayerCollisionMask(int layer);

    /// First collider along the ray within maxDistance whose layer is in layerMask. A ray that
    /// starts inside a collider does not report that collider. A zero direction hits nothing.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

private:
    static void SettingsChanged(bool matrixChanged);
};

} // namespace engine
