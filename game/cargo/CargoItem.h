#pragma once
#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

/// One loose cargo body: a rigid body whose colliders are on the "Cargo" layer (on its own
/// object or on child objects). It knows how many of its colliders are inside container
/// counters right now, remembers the height at which it last left every container, and removes
/// itself once it has fallen more than MAX_FALL_DISTANCE below that height, but not sooner than
/// LOST_LINGER seconds after it left (the player sees the box go). It also flies the scripted
/// jump into the delivery bin. Leaving the container on the road is announced as CargoSpilled.
///
/// The engine owns the item's object; the cargo registry only refers to it.
class CargoItem : public engine::Component {
public:
    /// World units below the height where the item left its container beyond which it is lost.
    static constexpr float MAX_FALL_DISTANCE = 10.0f;
    /// Camera-shake trauma of an item leaving the container on the road.
    static constexpr float SPILL_SHAKE = 0.45f;
    /// Seconds a box that left a container stays in the world at least.
    static constexpr float LOST_LINGER = 1.5f;

    static void Reflect(engine::TypeBuilder<CargoItem>& t);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Colliders of this item inside container counters now (may go negative when more exits
    /// than entries were seen; such an item is never taken for lost).
    int InTruckCount() const { return m_inTruckCount; }
    /// Stores the count; at 0 the item also records its current world height as the height it
    /// fell out from.
    void SetInTruckCount(int count);
    bool IsInTruck() const { return m_inTruckCount > 0; }
    /// Fruit earns the fruit-bonus message when it reaches the station aboard (content data).
    bool IsFruit() const { return m_isFruit; }

    /// Sets the delivery jump: height profile and progress profile over normalised time 0..1,
    /// the height scale (world units) and the normalised time gained per second.
    void Init(const engine::AnimationCurve& jumpOnYCurve, const engine::AnimationCurve& jumpOnXCurve,
              float jumpOnHeight, float jumpOnSpeed);

    /// Largest side of the world-space bounds of the item's mesh renderer (on its object, else
    /// the first in its children); 0 when it has none. Valid on template objects too.
    float Diameter() const;

    /// Takes the item out of the simulation (kinematic, layer "TransparentFX", so counters no
    /// longer count it out) and starts its jump to the world point.
    void DoJump(const glm::vec3& worldPoint);
    /// Starts the jump from the item's current world position to the world point.
    void StartJumpOn(const glm::vec3& worldPoint);

    /// Negative: no jump under way; 0..1: position in the jump.
    float JumpTimer() const { return m_jumpTimer; }
    float FellOutYCoord() const { return m_fellOutYCoord; }
    glm::vec3 EndJumpPos() const { return m_endJumpPos; }
    engine::Rigidbody* Body() const { return m_rigidbody.Get(); }

private:
    void OnRestartedGame();
    void JumpStep(float dt);

    engine::AnimationCurve m_jumpOnYCurve;
    engine::AnimationCurve m_jumpOnXCurve;
    float m_jumpOnHeight = 10.0f;
    float m_jumpOnSpeed = 4.0f;
    float m_jumpTimer = -1.0f;
    glm::vec3 m_startJumpPos{0.0f};
    glm::vec3 m_endJumpPos{0.0f};
    int m_inTruckCount = 0;
    bool m_isFruit = false;
    float m_fellOutYCoord = 0.0f;
    float m_leftAt = -1e9f; // game time of the last exit from the containers
    engine::Ref<engine::Rigidbody> m_rigidbody;
    bool m_subscribed = false;
};
