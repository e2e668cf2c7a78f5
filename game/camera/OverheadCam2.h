#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class FollowedVehicle;

/// Follows the truck from above and behind. In drift mode it circles the look-at point ahead of
/// the truck at a fixed distance: its direction lags the vehicle's heading within a range,
/// settles at the level's rest angle once driving, swings further after the finish, and rises
/// when the track falls away. Angles inside are radians; settings in degrees.
///
/// For feel: it pulls back a little with speed, swings onto the bin while the cargo jumps into
/// it and holds there until the level restarts, and adds the shared camera shake.
class OverheadCam2 : public engine::Component {
public:
    enum class CameraMode { FIXED = 0, CHASE = 1, DRIFT = 2, PAUSED = 3 };

    static void Reflect(engine::TypeBuilder<OverheadCam2>& t);
    static void RegisterEnums();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    /// Follows a newly spawned truck; resetCamera puts the direction behind its heading.
    void InitFollowCarriage(FollowedVehicle* truck, bool resetCamera);
    engine::Camera* Camera() const { return m_camera.Get(); }

    // Readings for tests and tools.
    float CameraDirection() const { return m_cameraDirection; }
    float ElevationAngle() const { return m_elevationAngle; }
    float FullDistanceFromTarget() const { return m_fullDistanceFromTarget; }
    CameraMode Mode() const { return m_cameraMode; }
    bool LevelCompleted() const { return m_levelCompleted; }
    glm::vec3 LookAtTarget() const { return m_lookAtTarget; }
    /// 0 while following the truck, rising to 1 as the view swings onto the delivery bin.
    float BinHold() const { return m_binHold; }

    /// Heading angle of a horizontal direction: atan2(-z, x).
    static float HeadingAngle(const glm::vec3& dir);
    /// The direction rule: new direction from direction d and vehicle heading h.
    float ApplyDirectionRule(float d, float h, float dt) const;

private:
    void OnRestartedGame();
    void OnCrossedFinishLine();
    void DriftStep(float dt);
    void UpdateBinHold(float dt);

    engine::Ref<engine::Transform> LookAt;
    /// What it follows: the component's handle tells when it is gone.
    FollowedVehicle* Followed() const;
    engine::Ref<engine::Component> m_truckController;
    engine::Ref<engine::Transform> MoveTo;
    float ChaseTime = 0.5f;
    float m_finishLineChaseTime = 0.7f;
    CameraMode m_cameraMode = CameraMode::FIXED;
    float m_angleRange = 0.6f;
    float m_cameraHeight = 1.0f;
    float m_limitDamp = 1.0f;
    float m_elevationLimitDamp = 0.08f;
    engine::Ref<engine::Camera> m_camera;
    float m_lookAtOffset = 0.0f;
    float m_lookAheadOffset = 0.0f;
    float m_fullDistanceFromTarget = 62.0f;
    float m_defaultElevationAngle = 25.457f;
    float m_yawAngle = -75.895f;
    float m_finishLineDrift = 30.0f;
    glm::vec3 mVelocity{0.0f};
    glm::vec3 m_offsetFromTarget{0.0f};
    float m_elevationAngle = 0.0f;
    float m_cameraDirection = 0.0f;
    glm::vec3 m_lookAtTarget{0.0f};
    glm::vec3 m_lookAheadTarget{0.0f};
    CameraMode m_startMode = CameraMode::FIXED;
    bool m_levelCompleted = false;

    float m_speedPullBack = 0.12f;     // share of the distance added at m_pullBackFullSpeed
    float m_pullBackFullSpeed = 45.0f; // units per second
    float m_pullBackDamp = 0.6f;       // seconds
    float m_pullBack = 0.0f;
    float m_pullBackVelocity = 0.0f;
    float m_binHoldShare = 0.8f;   // how far the look-at point moves from the truck to the bin
    float m_binHoldSeconds = 0.7f; // time to swing onto the bin
    float m_binHold = 0.0f;
};
