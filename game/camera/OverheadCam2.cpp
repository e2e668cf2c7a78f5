/*
 * Places the camera once a frame, after sampling a look-at and a look-ahead point on the followed
 * vehicle's spline. The bin hold then shifts the look-at point, the current mode sets the
 * position, the camera turns to the point and the shake is added last. DRIFT eases elevation,
 * direction and distance separately and joins them into one offset. The finish-line and restart
 * events reach this work through m_levelCompleted, which lifts the angle limit, adds the finish
 * drift, ends the pull-back and allows the bin hold.
 */
#include "game/camera/OverheadCam2.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/math/SmoothDamp.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineContainer.h"
#include "game/camera/CameraShake.h"
#include "game/flow/CargoBin.h"
#include "game/flow/FollowedVehicle.h"
#include "game/flow/LevelView.h"
#include "game/flow/Track.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"

namespace {
// The factors and constants the camera has always used; kept exact so angles match.
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
} // namespace

void OverheadCam2::Reflect(engine::TypeBuilder<OverheadCam2>& t) {
    t.Field("LookAt", &OverheadCam2::LookAt)
        .Field("m_truckController", &OverheadCam2::m_truckController)
        .Field("MoveTo", &OverheadCam2::MoveTo)
        .Field("ChaseTime", &OverheadCam2::ChaseTime)
        .Field("m_finishLineChaseTime", &OverheadCam2::m_finishLineChaseTime)
        .Field("m_cameraMode", &OverheadCam2::m_cameraMode)
        .Field("m_angleRange", &OverheadCam2::m_angleRange)
        .Field("m_cameraHeight", &OverheadCam2::m_cameraHeight)
        .Field("m_limitDamp", &OverheadCam2::m_limitDamp)
        .Field("m_elevationLimitDamp", &OverheadCam2::m_elevationLimitDamp)
        .Field("m_camera", &OverheadCam2::m_camera)
        .Field("m_lookAtOffset", &OverheadCam2::m_lookAtOffset)
        .Field("m_lookAheadOffset", &OverheadCam2::m_lookAheadOffset)
        .Field("m_fullDistanceFromTarget", &OverheadCam2::m_fullDistanceFromTarget)
        .Field("m_defaultElevationAngle", &OverheadCam2::m_defaultElevationAngle)
        .Field("m_yawAngle", &OverheadCam2::m_yawAngle)
        .Field("m_finishLineDrift", &OverheadCam2::m_finishLineDrift)
        .Field("m_offsetFromTarget", &OverheadCam2::m_offsetFromTarget)
        .Field("m_speedPullBack", &OverheadCam2::m_speedPullBack)
        .Field("m_pullBackFullSpeed", &OverheadCam2::m_pullBackFullSpeed)
        .Field("m_binHoldShare", &OverheadCam2::m_binHoldShare)
        .Field("m_binHoldSeconds", &OverheadCam2::m_binHoldSeconds);
}

void OverheadCam2::RegisterEnums() {
    engine::TypeRegistry::RegisterEnum<CameraMode>({{"FIXED", CameraMode::FIXED},
                                                    {"CHASE", CameraMode::CHASE},
                                                    {"DRIFT", CameraMode::DRIFT},
                                                    {"PAUSED", CameraMode::PAUSED}},
                                                   "CameraMode");
}

void OverheadCam2::Awake() {
    // A restart returns to the mode set at this point, whatever it has become since.
    m_startMode = m_cameraMode;
    m_levelCompleted = false;
    GameplayEvents::RestartedGame.Subscribe({this, &OverheadCam2::OnRestartedGame});
    GameplayEvents::CrossedFinishLine.Subscribe({this, &OverheadCam2::OnCrossedFinishLine});
}

void OverheadCam2::OnDestroy() {
    GameplayEvents::RestartedGame.Unsubscribe({this, &OverheadCam2::OnRestartedGame});
    GameplayEvents::CrossedFinishLine.Unsubscribe({this, &OverheadCam2::OnCrossedFinishLine});
}

// Clears the pull-back's velocity with its value, since leftover velocity would carry the camera
// outwards again. The direction is left alone; InitFollowCarriage sets it when asked to reset.
void OverheadCam2::OnRestartedGame() {
    m_levelCompleted = false;
    m_cameraMode = m_startMode;
    m_binHold = 0.0f;
    m_pullBack = 0.0f;
    m_pullBackVelocity = 0.0f;
    CameraShake::Clear();
}

void OverheadCam2::OnCrossedFinishLine() { m_levelCompleted = true; }

float OverheadCam2::HeadingAngle(const glm::vec3& dir) { return std::atan2(-dir.z, dir.x); }

// Null when the reference is gone or its component is not a FollowedVehicle, so callers must
// check.
FollowedVehicle* OverheadCam2::Followed() const { return dynamic_cast<FollowedVehicle*>(m_truckController.Get()); }

void OverheadCam2::InitFollowCarriage(FollowedVehicle* truck, bool resetCamera) {
    // Read only when it exists: the camera never creates the game manager.
    if (LevelView* gm = LevelView::Existing()) {
        if (Level* level = gm->CurrentLevel()) {
            // Zero or less means the level sets no value of its own, and the field stays as it is.
            if (level->CameraDistance() > 0) m_fullDistanceFromTarget = level->CameraDistance();
            if (level->CameraElevationAngle() > 0) m_defaultElevationAngle = level->CameraElevationAngle();
        }
    }
    LookAt = truck ? truck->FollowedComponent().transform() : nullptr;
    m_truckController = truck ? &truck->FollowedComponent() : nullptr;
    m_elevationAngle = m_defaultElevationAngle * DEG_TO_RAD;
    // Straight behind would be -90 degrees from the heading, so the default of -75.895 starts
    // about 14 degrees to one side.
    if (resetCamera && LookAt) m_cameraDirection = HeadingAngle(LookAt->forward()) + m_yawAngle * DEG_TO_RAD;
}

float OverheadCam2::ApplyDirectionRule(float d, float h, float dt) const {
    // Takes the shorter turn between the two angles, so the easing does not go the long way round:
    // d = 3.0 and h = -3.0 differ by 6.0, which wraps to about -0.283. The result before easing,
    // -3.283, is the same direction as 3.0.
    float r = d - h;
    while (r > PI) r -= TWO_PI;
    while (r < -PI) r += TWO_PI;
    LevelView* gm = LevelView::Existing();
    if (!m_levelCompleted) {
        // An override of 0 means none is set. Past the range the angle is eased back to the edge,
        // not clamped, so it can stand outside for a while. The velocity starts at 0 on each call,
        // so nothing is remembered between frames.
        float R = gm ? gm->CameraAngleRangeOverride() : 0.0f;
        if (R == 0.0f) R = m_angleRange;
        float v = 0.0f;
        if (r > R)
            r = engine::SmoothDamp(r, R, v, m_limitDamp, dt);
        else if (r < -R)
            r = engine::SmoothDamp(r, -R, v, m_limitDamp, dt);
    }
    FollowedVehicle* truck = Followed();
    if (truck && truck->HasLeftStart()) {
        // The level keeps its rest angle in radians; only the finish drift is in degrees.
        float rest = gm ? gm->CameraRestAngle() : 0.0f;
        if (m_levelCompleted) rest += m_finishLineDrift * DEG_TO_RAD;
        float v = 0.0f;
        r = engine::SmoothDamp(r, rest, v, m_levelCompleted ? m_finishLineChaseTime : ChaseTime, dt);
    }
    return r + h;
}

void OverheadCam2::DriftStep(float dt) {
    FollowedVehicle* truck = Followed();
    float g = truck ? truck->FollowedGradient() : 0.0f;
    // A gradient of -1, downhill, gives 45 degrees, which beats a default of 25.457; a climb gives
    // a negative angle and the default wins.
    float target = std::max(std::atan(-g), m_defaultElevationAngle * DEG_TO_RAD);
    // The angle form works in degrees; the elevation is kept in radians.
    float v = 0.0f;
    m_elevationAngle =
        engine::SmoothDampAngle(m_elevationAngle / DEG_TO_RAD, target / DEG_TO_RAD, v, m_elevationLimitDamp, dt) *
        DEG_TO_RAD;

    // The offset below points along (sin d, cos d) in x and z, so taking PI/2 off the heading puts
    // the camera behind: heading +x gives d = -PI/2 and an offset towards -x. With no look-ahead
    // the two sampled points coincide and give no direction, hence the vehicle's forward.
    float h;
    if (m_lookAheadOffset == 0.0f)
        h = (LookAt ? HeadingAngle(LookAt->forward()) : 0.0f) - PI / 2;
    else
        h = HeadingAngle(m_lookAheadTarget - m_lookAtTarget) - PI / 2;
    m_cameraDirection = ApplyDirectionRule(m_cameraDirection, h, dt);

    // A little further back the faster the truck goes, eased so a burst of speed is felt, not seen as a jump.
    const float speedShare =
        truck ? std::clamp(truck->FollowedSpeed() / std::max(1.0f, m_pullBackFullSpeed), 0.0f, 1.0f) : 0.0f;
    m_pullBack =
        engine::SmoothDamp(m_pullBack, m_levelCompleted ? 0.0f : speedShare, m_pullBackVelocity, m_pullBackDamp, dt);
    // With the defaults, full speed gives 62 * 1.12 = 69.44 units.
    const float distance = m_fullDistanceFromTarget * (1.0f + m_speedPullBack * m_pullBack);

    float e = m_elevationAngle, d = m_cameraDirection;
    glm::vec3 offset =
        distance * glm::vec3(std::cos(e) * std::sin(d), std::tan(e) * m_cameraHeight, std::cos(e) * std::cos(d));
    transform()->SetPosition(m_lookAtTarget + offset);
}

void OverheadCam2::LateUpdate() {
    FollowedVehicle* truck = Followed();
    if (!truck) return;
    const float dt = engine::Time::deltaTime();
    if (engine::SplineContainer* spline = truck->FollowedSpline()) {
        float s = truck->FollowedDistanceAlongSpline();
        glm::vec3 tangent, up;
        float len = spline->Length();
        // Clamped so that offsets reaching past either end of the spline stay on it.
        auto rel = [&](float dist) { return spline->DistanceToRelative(std::clamp(dist, 0.0f, len)); };
        truck->FollowedPointAt(rel(s + m_lookAtOffset), m_lookAtTarget, tangent, up);
        truck->FollowedPointAt(rel(s + m_lookAtOffset + m_lookAheadOffset), m_lookAheadTarget, tangent, up);
    }
    // Must follow the sampling, which gives a fresh m_lookAtTarget to shift, and precede the
    // modes, as DriftStep builds the position around the shifted point.
    UpdateBinHold(dt);
    switch (m_cameraMode) {
    case CameraMode::FIXED:
        if (LookAt)
            transform()->SetPosition(LookAt->position() + glm::vec3(m_offsetFromTarget.x,
                                                                    m_offsetFromTarget.y * m_cameraHeight,
                                                                    m_offsetFromTarget.z));
        break;
    case CameraMode::CHASE:
        if (MoveTo)
            transform()->SetPosition(
                engine::SmoothDamp(transform()->position(), MoveTo->position(), mVelocity, ChaseTime, dt));
        break;
    case CameraMode::DRIFT: DriftStep(dt); break;
    case CameraMode::PAUSED: break;
    }
    if (LookAt) transform()->LookAt(m_lookAtTarget, glm::vec3(0, 1, 0));
    // The axes are read after the turn, so the shake runs along the view's own right and up; it
    // shifts the position without aiming again.
    transform()->SetPosition(transform()->position() + CameraShake::Step(dt, transform()->right(), transform()->up()));
}

void OverheadCam2::UpdateBinHold(float dt) {
    // The delivery is the level's highlight: while the cargo jumps, the view swings from the
    // truck onto the bin and stays there until the level restarts.
    const LevelView* level = LevelView::Existing();
    Track* track = Track::Existing();
    CargoBin* bin = track ? track->CargoBin() : nullptr;
    const bool delivering =
        m_levelCompleted && level && (level->CargoJumpingIntoBin() || level->CargoDeliveryIsComplete());
    // The hold only rises here; OnRestartedGame sets it back to 0. The floor of 0.01 seconds keeps
    // a zero setting from dividing by zero.
    if (delivering && bin) m_binHold = std::min(1.0f, m_binHold + dt / std::max(0.01f, m_binHoldSeconds));
    if (m_binHold <= 0.0f || !bin) return;
    const float t = m_binHold * m_binHold * (3.0f - 2.0f * m_binHold); // eased in and out
    // At a full hold and a share of 0.8, a bin 10 units away draws the point 8 units towards it.
    m_lookAtTarget += (bin->transform()->position() - m_lookAtTarget) * (m_binHoldShare * t);
}
