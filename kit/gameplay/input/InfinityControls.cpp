/*
 * Turns a held drag into force on a rigid body. Update samples the pointer each frame and leaves a
 * unit direction in m_directionVec; FixedUpdate spends that direction at the physics rate, so one
 * sample may serve several physics steps or none.
 */
#include "kit/gameplay/input/InfinityControls.h"

#include <glm/geometric.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

void InfinityControls::Reflect(engine::TypeBuilder<InfinityControls>& t) {
    t.Field("m_speed", &InfinityControls::m_speed)
        .Field("m_rotationLerp", &InfinityControls::m_rotationLerp)
        .Field("m_direction", &InfinityControls::m_direction)
        .Field("m_setLookAt", &InfinityControls::m_setLookAt);
}

void InfinityControls::Awake() {
    m_body = GetComponent<engine::Rigidbody>();
    m_camera = engine::Camera::main();
}

glm::vec3 InfinityControls::PointerViewport() const {
    glm::vec2 p = engine::Input::pointerPosition();
    if (engine::Camera* cam = m_camera.Get()) return cam->ScreenToViewportPoint({p.x, p.y, 0.0f});
    return {p.x / static_cast<float>(engine::Display::width()), p.y / static_cast<float>(engine::Display::height()),
            0.0f};
}

void InfinityControls::Update() {
    // The anchor is taken before the held check, so the frame of the press measures a zero drag
    // instead of one from the previous press.
    if (engine::Input::pointerDown()) m_initialMousePress = PointerViewport();
    if (!engine::Input::pointerHeld()) {
        m_directionVec = glm::vec3(0.0f);
        return;
    }
    // Each axis is measured against its own screen side: on a 1920 by 1080 screen, 192 pixels
    // right and 108 up give (0.1, 0.1), an even diagonal.
    glm::vec3 v = PointerViewport() - m_initialMousePress;
    v.z = 0.0f;
    float len = glm::length(v);
    // A finger that has not moved (or moved too little to give a direction) steers nowhere.
    v = len > 1e-5f ? v / len : glm::vec3(0.0f);
    m_directionVec = {v.x, 0.0f, v.y};
}

void InfinityControls::FixedUpdate() { MoveInDirection(m_directionVec); }

void InfinityControls::MoveInDirection(const glm::vec3& dir) {
    if (dir == glm::vec3(0.0f)) return;
    float sign = static_cast<float>(m_direction);
    if (engine::Rigidbody* body = m_body.Get()) body->AddForce(dir * m_speed * sign * engine::Time::fixedDeltaTime());
    if (m_setLookAt) {
        // The sign is applied here too, so an inverted body faces the way it is pushed.
        glm::vec3 w = dir * sign;
        glm::quat target = engine::Quat::LookRotation({w.x, 0.0f, w.z});
        // The turn covers a fraction of what is left: at 0.5, an angle of 90 degrees shrinks to
        // 45, then 22.5.
        transform()->SetRotation(engine::Quat::Slerp(transform()->rotation(), target, m_rotationLerp));
    }
}
