#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

/// A vehicle's open container. When it first runs it empties the cargo registry and, 0.1 s
/// later, fills itself with copies of the level's cargo templates, laid out at random points
/// with random rotations or upright in whole layers of a grid. Every physics step it measures
/// its own world velocity (cargo created inside it later is launched at that speed).
///
/// The box is m_volume's center and size in local coordinates, turned into world points through
/// this component's own transform. The bodies are created at the top level of the scene; the
/// engine owns them and the registry refers to them.
class CargoVolume : public engine::Component {
public:
    enum class SpawnMode : int {
        /// Each body at a uniformly random point of the box, with a random rotation.
        random = 0,
        /// Bodies upright on a grid of cells, whole layers from the box's bottom face upwards.
        pyramid = 1,
    };

    /// Wait between the first run and the spawn (seconds of game time, not a single frame).
    static constexpr float SPAWN_DELAY = 0.1f;

    static void Reflect(engine::TypeBuilder<CargoVolume>& t);
    static void RegisterEnums();

    void Start() override;
    void FixedUpdate() override;

    /// World units per second, as measured at the last physics step (zero before the first).
    glm::vec3 Velocity() const { return m_velocity; }

    engine::BoxCollider* Volume() const { return m_volume.Get(); }
    SpawnMode GetSpawnMode() const { return m_spawnMode; }
    void SetSpawnMode(SpawnMode mode) { m_spawnMode = mode; }
    void SetVolume(engine::BoxCollider* volume);

    /// Largest Diameter among the level's cargo templates; the lowest finite float when the
    /// level gives none.
    float BiggestCargoDiameter() const;

private:
    engine::Coroutine SpawnCargoAfterAFrame();
    void SpawnCargo();
    void SpawnRandom(int quantity);
    void SpawnPyramid(int quantity);
    /// Copies template k of the level at the world pose and registers the copy.
    void SpawnOne(int templateIndex, const glm::vec3& localPoint, const glm::quat& worldRotation);

    engine::Ref<engine::BoxCollider> m_volume;
    SpawnMode m_spawnMode = SpawnMode::random;
    glm::vec3 m_previousPosition{0.0f};
    glm::vec3 m_velocity{0.0f};
};
