#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

/// A pickup waiting beside the track. Once started it jumps along a scripted arc into a
/// container (the vehicle's own: the truck's, a train wagon's); on landing it leaves the pickup
/// list, is destroyed, runs the PickupEffects beside it on its object (CargoPickupEffect: it
/// becomes ordinary registered cargo in the container) and gives a light haptic pulse.
///
/// States: waiting (Boarded false, timer -1) -> jumping (Boarded true, timer 0..1) -> landed
/// (replaced by a cargo item). A pickup never goes back to waiting.
///
/// The container is held weakly: if it is destroyed mid-jump (its truck gone), the pickup
/// gives the jump up and removes itself without any effect.
class Pickup : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Pickup>& t);

    void Update() override;

    /// Starts the jump into `volume` (a box collider: its center and size, local to its own
    /// transform, give the landing point). Ignored while a jump is under way or after landing,
    /// and when `volume` is absent.
    void StartJumpOn(engine::BoxCollider* volume);

    /// Distance along the track (world units from the spline's start) where it was placed.
    float Distance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }
    /// Whether the jump has started.
    bool Boarded() const { return m_boarded; }
    void SetBoarded(bool boarded) { m_boarded = boarded; }

    /// Negative: not jumping; 0..1: position in the jump.
    float JumpTimer() const { return m_jumpTimer; }
    glm::vec3 StartJumpPos() const { return m_startJumpPos; }
    /// Landing point in the container's local coordinates (drawn when the jump starts).
    glm::vec3 LocalDestinationPosition() const { return m_localDestinationPosition; }
    engine::BoxCollider* JumpOnVolume() const { return m_jumpOnVolume.Get(); }

    /// Whether a landing gives a haptic pulse on this device: not on Android phones with
    /// 3072 MB of memory or less (memoryMB as the platform reports it; 0 when unknown).
    static bool LandingHapticsAllowed(const std::string& platformId, int memoryMB);

    /// Memory at or below which Android devices get no landing pulse (MB).
    static constexpr int LOW_MEMORY_MB = 3072;

private:
    void JumpStep(float dt);
    void Land(const glm::vec3& worldPoint);
    /// Leaves the pickup list and goes, without its effects.
    void Discard();

    engine::AnimationCurve m_jumpOnYCurve;
    engine::AnimationCurve m_jumpOnXCurve;
    float m_jumpOnHeight = 10.0f;
    float m_jumpOnSpeed = 4.0f;
    float m_jumpTimer = -1.0f;
    glm::vec3 m_startJumpPos{0.0f};
    engine::Ref<engine::BoxCollider> m_jumpOnVolume;
    glm::vec3 m_localDestinationPosition{0.0f};
    float m_distance = 0.0f;
    bool m_boarded = false;
    bool m_landed = false;
};
