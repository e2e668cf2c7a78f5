/*
 * Follows one cargo body until it is lost, delivered or cleared by a restart. SetInTruckCount
 * receives the container count from outside and records where and when the body left; Update later
 * judges from that record whether it is lost. DoJump takes Update over, since a non-negative
 * m_jumpTimer sends the frame to JumpStep and skips the fall check. Awake must have run before
 * Body and DoJump can reach the rigid body.
 */
#include "game/cargo/CargoItem.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoManager.h"
#include "game/camera/CameraShake.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"

void CargoItem::Reflect(engine::TypeBuilder<CargoItem>& t) {
    t.Field("m_jumpOnYCurve", &CargoItem::m_jumpOnYCurve)
        .Field("m_jumpOnXCurve", &CargoItem::m_jumpOnXCurve)
        .Field("m_jumpOnHeight", &CargoItem::m_jumpOnHeight)
        .Field("m_jumpOnSpeed", &CargoItem::m_jumpOnSpeed)
        .Field("m_isFruit", &CargoItem::m_isFruit);
}

void CargoItem::Awake() {
    GameplayEvents::RestartedGame.Subscribe({this, &CargoItem::OnRestartedGame});
    m_subscribed = true;
    m_rigidbody = GetComponent<engine::Rigidbody>();
}

void CargoItem::OnDestroy() {
    // The flag covers an object destroyed before Awake ran, which has no subscription to drop.
    if (m_subscribed) GameplayEvents::RestartedGame.Unsubscribe({this, &CargoItem::OnRestartedGame});
    m_subscribed = false;
}

void CargoItem::OnRestartedGame() {
    // The registry keeps its handle until the next container resets it; the handle then reads
    // as absent.
    engine::Destroy(gameObject());
}

void CargoItem::SetInTruckCount(int count) {
    // Worked out before the old count is overwritten. A change from 1 to 0 is an exit; from 0 or
    // -1 to 0 only the height is recorded again and the exit time stays.
    const bool leftTheContainer = m_inTruckCount > 0 && count == 0;
    m_inTruckCount = count;
    if (count == 0) m_fellOutYCoord = transform()->position().y;
    if (leftTheContainer) m_leftAt = engine::Time::time();
    // Cargo spilling over the top on the road jolts the view a little and is announced (the
    // delivery's jump is not a spill).
    if (leftTheContainer && m_jumpTimer < 0.0f) {
        LevelView* gm = LevelView::Existing();
        if (gm && gm->TruckIsDriving() && !gm->TruckHasFinished()) {
            CameraShake::Kick(SPILL_SHAKE);
            GameplayEvents::SendCargoSpilledEvent(transform()->position());
        }
    }
}

void CargoItem::Init(const engine::AnimationCurve& jumpOnYCurve, const engine::AnimationCurve& jumpOnXCurve,
                     float jumpOnHeight, float jumpOnSpeed) {
    // Replaces whatever the reflected fields held, so a registered item jumps by the manager's
    // settings.
    m_jumpOnYCurve = jumpOnYCurve;
    m_jumpOnXCurve = jumpOnXCurve;
    m_jumpOnHeight = jumpOnHeight;
    m_jumpOnSpeed = jumpOnSpeed;
}

float CargoItem::Diameter() const {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    // Template objects are inactive: look through inactive children as well.
    if (!renderer) renderer = GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer) return 0.0f;
    glm::vec3 size = renderer->bounds().size();
    return std::max(size.x, std::max(size.y, size.z));
}

void CargoItem::Update() {
    if (m_jumpTimer >= 0.0f) {
        JumpStep(engine::Time::deltaTime());
        return;
    }
    if (IsDestroying()) return;
    // A body that left at height 3 and time 20 is lost once it is below -7 and the time is at
    // least 21.5.
    if (m_inTruckCount == 0 && m_fellOutYCoord - transform()->position().y > MAX_FALL_DISTANCE &&
        engine::Time::time() - m_leftAt >= LOST_LINGER) {
        // Taken off the list while its handle still resolves, because Remove finds the slot by
        // pointer.
        if (CargoManager* manager = CargoManager::Instance()) manager->Remove(this);
        engine::Destroy(gameObject());
    }
}

void CargoItem::DoJump(const glm::vec3& worldPoint) {
    if (engine::Rigidbody* body = m_rigidbody.Get()) {
        body->gameObject()->SetLayer(engine::Layers::TRANSPARENT_FX);
        // Kinematic, so that the simulation does not move the body while JumpStep sets its
        // position frame by frame.
        body->SetIsKinematic(true);
    }
    StartJumpOn(worldPoint);
}

void CargoItem::StartJumpOn(const glm::vec3& worldPoint) {
    m_jumpTimer = 0.0f;
    m_startJumpPos = transform()->position();
    m_endJumpPos = worldPoint;
}

void CargoItem::JumpStep(float dt) {
    // The cap gives exactly 1, which the equality test below relies on. At speed 4 with frames of
    // 0.1 s the timer reads 0.4, 0.8, 1.
    m_jumpTimer = std::min(m_jumpTimer + dt * m_jumpOnSpeed, 1.0f);
    float along = std::clamp(m_jumpOnXCurve.Evaluate(m_jumpTimer), 0.0f, 1.0f);
    glm::vec3 p = m_startJumpPos + (m_endJumpPos - m_startJumpPos) * along;
    p.y += m_jumpOnYCurve.Evaluate(m_jumpTimer) * m_jumpOnHeight;
    transform()->SetPosition(p);
    if (m_jumpTimer == 1.0f) m_jumpTimer = -1.0f; // landed: stays kinematic where it ended
}
