/*
 * Flies a collected pickup into a moving container and then hands over to the effects on its
 * object. StartJumpOn picks a landing point in the box's local space, Update advances the jump,
 * and the jump ends either in Land, which runs the effects, or in Discard, when the container has
 * vanished. Both take the pickup off the level's list and destroy it, and m_landed keeps a second
 * jump from starting.
 */
#include "game/cargo/Pickup.h"

#include <algorithm>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/audio/GameSounds.h"
#include "game/cargo/PickupEffect.h"
#include "game/flow/LevelView.h"
#include "savedata/Vantor.h"

namespace {
LevelView* Gm() { return LevelView::Existing(); }
} // namespace

void Pickup::Reflect(engine::TypeBuilder<Pickup>& t) {
    t.Field("m_jumpOnYCurve", &Pickup::m_jumpOnYCurve)
        .Field("m_jumpOnXCurve", &Pickup::m_jumpOnXCurve)
        .Field("m_jumpOnHeight", &Pickup::m_jumpOnHeight)
        .Field("m_jumpOnSpeed", &Pickup::m_jumpOnSpeed)
        .Check([](const Pickup& p, const engine::FieldFail& fail) {
            if (!p.GetComponent<PickupEffect>())
                fail("",
                     "a Pickup needs a PickupEffect beside it on its object (such as CargoPickupEffect): "
                     "landing would do nothing");
        });
}

bool Pickup::LandingHapticsAllowed(const std::string& platformId, int memoryMB) {
    // Only Android is held to the memory limit, and a device exactly at the limit is refused.
    return !(platformId == "Android" && memoryMB <= LOW_MEMORY_MB);
}

void Pickup::StartJumpOn(engine::BoxCollider* volume) {
    // A pickup reached again (twice in a frame, or after landing) keeps its one jump.
    if (!volume || m_jumpTimer >= 0.0f || m_landed) return;
    m_jumpOnVolume = volume;
    // Zero, not a positive value, already marks the jump as running; Update starts stepping from
    // here.
    m_jumpTimer = 0.0f;
    m_startJumpPos = transform()->position();
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const glm::vec3 s = volume->size();
    // The middle 80 % of the box's width and depth, three tenths of its height below its centre.
    m_localDestinationPosition =
        glm::vec3(s.x * (r1 - 0.5f) * 0.8f, s.y * -0.3f, s.z * (r2 - 0.5f) * 0.8f) + volume->center();
    // Set when the jump starts, not when it lands.
    m_boarded = true;
}

void Pickup::Update() {
    if (m_jumpTimer >= 0.0f) JumpStep(engine::Time::deltaTime());
}

void Pickup::JumpStep(float dt) {
    engine::BoxCollider* volume = m_jumpOnVolume.Get();
    // With the container gone there is no landing point left, so the pickup goes without running
    // its effects.
    if (!volume) {
        Discard();
        return;
    }
    m_jumpTimer = std::min(m_jumpTimer + dt * m_jumpOnSpeed, 1.0f);
    // Anew every frame: the landing point travels with the container.
    const glm::vec3 end = volume->transform()->TransformPoint(m_localDestinationPosition);
    const float along = std::clamp(m_jumpOnXCurve.Evaluate(m_jumpTimer), 0.0f, 1.0f);
    // The start stays fixed in the world while the end moves, so the path bends towards the
    // container and meets it when the progress reaches 1.
    glm::vec3 p = m_startJumpPos + (end - m_startJumpPos) * along;
    p.y += m_jumpOnYCurve.Evaluate(m_jumpTimer) * m_jumpOnHeight;
    transform()->SetPosition(p);
    // The cap above makes the equality exact. Land receives the container's point, without the
    // height curve's offset.
    if (m_jumpTimer == 1.0f) Land(end);
}

void Pickup::Land(const glm::vec3& worldPoint) {
    // State first: a StartJumpOn call made by an effect below is then refused.
    m_jumpTimer = -1.0f;
    m_landed = true;
    // Asked before the object is destroyed: a destroyed object lists no components.
    const std::vector<PickupEffect*> effects = gameObject()->GetComponents<PickupEffect>();
    if (LevelView* gm = Gm()) gm->RemovePickup(this);
    // Also when no manager listed it: a landed pickup never stays behind.
    engine::Destroy(gameObject());

    if (effects.empty()) engine::Debug::LogWarning("Pickup '" + gameObject()->name() + "' has no effect on landing");
    // The landing refers to this pickup after Destroy was called, so the object has to outlast
    // this method.
    const PickupEffect::Landing landing{*this, worldPoint, m_jumpOnVolume.Get()};
    for (PickupEffect* effect : effects) effect->OnLanded(landing);
    if (GameSounds* sounds = GameSounds::Current()) sounds->PlayPop();
    if (LandingHapticsAllowed(engine::Platform::Id(), engine::Platform::SystemMemoryMB()))
        Vantor::TriggerHaptics(VTCore::IHapticsManager::LIGHT);
}

void Pickup::Discard() {
    m_jumpTimer = -1.0f;
    // Nothing landed, but the flag blocks a new jump for as long as the object still exists.
    m_landed = true;
    if (LevelView* gm = Gm()) gm->RemovePickup(this);
    engine::Destroy(gameObject());
}
