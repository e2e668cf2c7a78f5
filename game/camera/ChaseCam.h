#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

/// A simple chase camera: moves smoothly to a marker, faces a target, and can take another
/// object's up direction (for rolling with a carriage).
class ChaseCam : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<ChaseCam>& t);
    void LateUpdate() override;

    engine::Ref<engine::Transform> LookAt;
    engine::Ref<engine::Transform> MoveTo;
    engine::Ref<engine::Transform> RollTo;
    float ChaseTime = 0.5f;

private:
    glm::vec3 mLastPos{0.0f};
    glm::vec3 mVelocity{0.0f};
    glm::vec3 mRollVelocity{0.0f};
};
