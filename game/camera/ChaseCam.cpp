/*
 * Eases the camera to MoveTo, turns it to LookAt and then adds the shared shake, each marker being
 * optional. The two velocity members carry the smoothing from frame to frame.
 */
#include "game/camera/ChaseCam.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/math/SmoothDamp.h"
#include "engine/runtime/Time.h"
#include "game/camera/CameraShake.h"

void ChaseCam::Reflect(engine::TypeBuilder<ChaseCam>& t) {
    t.Field("LookAt", &ChaseCam::LookAt)
        .Field("MoveTo", &ChaseCam::MoveTo)
        .Field("RollTo", &ChaseCam::RollTo)
        .Field("ChaseTime", &ChaseCam::ChaseTime);
}

void ChaseCam::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (MoveTo)
        transform()->SetPosition(
            engine::SmoothDamp(transform()->position(), MoveTo->position(), mVelocity, ChaseTime, dt));
    if (LookAt) {
        glm::vec3 up(0, 1, 0);
        if (RollTo) up = engine::SmoothDamp(transform()->up(), RollTo->up(), mRollVelocity, ChaseTime, dt);
        transform()->LookAt(LookAt->position(), up);
    }
    // The shake comes last, so that it moves along the right and up directions of the finished
    // view.
    if (MoveTo || LookAt)
        transform()->SetPosition(transform()->position() +
                                 CameraShake::Step(dt, transform()->right(), transform()->up()));
}
