#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Rigidbody;
class Camera;
} // namespace engine

/// Steers a rigid body by dragging, like a virtual joystick anchored where the finger went
/// down: while the pointer is held, the drag direction (in viewport units, mapped onto the
/// ground plane as x -> x, y -> z) pushes the body each physics step with
/// dir × m_speed × m_direction × step length, and with m_setLookAt the body turns toward it by
/// m_rotationLerp of the way per step.
class InfinityControls : public engine::Component {
public:
    /// Used as a multiplier on the drag direction.
    enum Direction { NON_INVERT = 1, INVERT = -1 };

    static void Reflect(engine::TypeBuilder<InfinityControls>& t);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    /// The current drag direction on the ground plane (zero while not held).
    glm::vec3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }
    /// Pushes (and with m_setLookAt turns) the body along dir; nothing for a zero dir.
    void MoveInDirection(const glm::vec3& dir);

    float m_speed = 10.0f;
    float m_rotationLerp = 0.5f;
    Direction m_direction = NON_INVERT;
    bool m_setLookAt = false;

private:
    /// The pointer in viewport units (0..1 across the main camera's view), or across the screen
    /// when there is no camera.
    glm::vec3 PointerViewport() const;

    engine::Ref<engine::Rigidbody> m_body;
    glm::vec3 m_initialMousePress{0.0f};
    glm::vec3 m_directionVec{0.0f};
    engine::Ref<engine::Camera> m_camera;
};
