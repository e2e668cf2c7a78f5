#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class SplineContainer;
} // namespace engine
class ChaseCam;
class Train;

/// The owner of a train level's train: the game manager spawns only trucks, so a train level
/// scene carries this beside its Level (whose truck template is left empty). When it first
/// runs it creates the train from its template, makes the train's set-up calls (spline, tank,
/// power, Setup), hands it to the game manager for the HUD's queries, points the main scene's
/// chase camera at it and lays out the tutorial prompts. The train and the prompts go with the
/// level scene.
///
/// Tank and power: positive values here win; otherwise the upgrade levels apply.
class TrainLevel : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TrainLevel>& t);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    Train* GetTrain() const;
    const engine::Prefab& TrainPrefab() const { return m_trainPrefab; }
    /// Positive values win over the upgrades'.
    float MaxFuel() const { return m_maxFuel; }
    float Power() const { return m_power; }
    engine::GameObject* TutorialPrompts() const;

private:
    void AimCamera(bool snap);

    engine::Prefab m_trainPrefab;
    engine::Ref<engine::SplineContainer> m_trackSpline;
    engine::Prefab m_tutorialPrefab;
    float m_maxFuel = 0.0f;
    float m_power = 0.0f;

    engine::Ref<Train> m_train;
    engine::Ref<engine::GameObject> m_tutorial;
    engine::Ref<ChaseCam> m_chaseCam;
    /// After a derailment: the camera's marker, kept at the locomotive plus the offset the chase
    /// marker had then, without the tumbling.
    engine::Ref<engine::GameObject> m_wreckTarget;
    glm::vec3 m_wreckOffset{0.0f};
};
