#include "game/cargo/PickupManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/cargo/Pickup.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/vehicles/Vehicle.h"

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float RAD_TO_DEG = 57.29578f;
} // namespace

void PickupManager::Reflect(engine::TypeBuilder<PickupManager>& t) {
    t.Field("m_pickupPrefab", &PickupManager::m_pickupPrefab)
        .Field("m_embarkOffset", &PickupManager::m_embarkOffset)
        .Field("m_numberOfGroups", &PickupManager::m_numberOfGroups)
        .Range(0, 100)
        .Field("m_numberOfPickupsInAGroup", &PickupManager::m_numberOfPickupsInAGroup)
        .Range(0, 100)
        .Field("m_groupLength", &PickupManager::m_groupLength)
        .Field("m_pickupDistanceFromTrack", &PickupManager::m_pickupDistanceFromTrack);
}

void PickupManager::Awake() {
    GameplayEvents::RestartedGame.Subscribe({this, &PickupManager::OnRestartedGame});
    m_subscribed = true;
}

void PickupManager::OnDestroy() {
    if (m_subscribed) GameplayEvents::RestartedGame.Unsubscribe({this, &PickupManager::OnRestartedGame});
    m_subscribed = false;
    // The pickups live outside the level scene: they must not outlive it.
    ClearAllPickups();
}

void PickupManager::OnRestartedGame() {
    // The level scene is about to be loaded again and lays out a fresh set.
    ClearAllPickups();
}

glm::vec3 PickupManager::TrackNormalAtDistance(float distance) const {
    engine::SplineContainer* spline = m_trackSpline.Get();
    if (!spline) return glm::vec3(0.0f);
    const glm::vec3 t = spline->ToWorldDirection(spline->TangentAtDistance(distance));
    const glm::vec3 n(t.z, 0.0f, -t.x);
    const float len = std::sqrt(n.x * n.x + n.z * n.z);
    return len > 0.0f ? n / len : glm::vec3(0.0f);
}

void PickupManager::SpawnPickups(engine::BoxCollider* containerVolume) {
    // A second lay-out (a level registered again) replaces the first rather than adding to it.
    ClearAllPickups();
    m_containerVolume = containerVolume;
    Track* track = Track::Existing();
    m_trackSpline = track ? track->Spline() : nullptr;
    engine::SplineContainer* spline = m_trackSpline.Get();
    if (!spline || m_numberOfGroups <= 0 || m_numberOfPickupsInAGroup <= 0) return;

    const float a = track->StartPos();
    const float b = track->FinishPos();
    const float spacing = m_groupLength / static_cast<float>(m_numberOfPickupsInAGroup);
    for (int g = 0; g < m_numberOfGroups; ++g) {
        const float groupStart = Lerp(a, b, static_cast<float>(g) / static_cast<float>(m_numberOfGroups));
        for (int k = 0; k < m_numberOfPickupsInAGroup; ++k)
            SpawnOne(groupStart + spacing * static_cast<float>(k), *spline);
    }
}

void PickupManager::SpawnOne(float distance, engine::SplineContainer& spline) {
    const glm::vec3 p = spline.ToWorldPoint(spline.PositionAtDistance(distance));
    const glm::vec3 n = TrackNormalAtDistance(distance);
    const float side = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
    const glm::vec3 searchPoint = p + n * side * m_pickupDistanceFromTrack + glm::vec3(0.0f, RAYCAST_HEIGHT, 0.0f);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(searchPoint, -transform()->up(), hit, engine::Physics::INFINITE_DISTANCE,
                                  engine::Physics::DEFAULT_RAYCAST_LAYERS))
        return;
    // Facing the track: the normal points from the left-hand side towards the road.
    const float yaw = std::atan2(n.x, n.z) * RAD_TO_DEG + (side > 0.0f ? 180.0f : 0.0f);
    engine::GameObject* go = engine::Instantiate(m_pickupPrefab, hit.point, engine::Quat::Euler(0.0f, yaw, 0.0f));
    Pickup* pickup = go ? go->GetComponent<Pickup>() : nullptr;
    if (!pickup) {
        if (go) engine::Destroy(go);
        return;
    }
    m_pickups.emplace_back(pickup);
    pickup->SetDistance(distance);
    pickup->SetBoarded(false);
}

void PickupManager::Remove(Pickup* pickup) {
    if (!pickup) return;
    m_pickups.erase(std::remove_if(m_pickups.begin(), m_pickups.end(),
                                   [pickup](const engine::Ref<Pickup>& p) { return p.Get() == pickup; }),
                    m_pickups.end());
    engine::Destroy(pickup->gameObject());
}

void PickupManager::CheckForNearbyPickups(const Vehicle* vehicle) {
    if (!vehicle) return;
    engine::BoxCollider* volume = vehicle->CargoContainer();
    if (!volume) volume = m_containerVolume.Get();
    // Without a container there is nowhere to board: the pickups keep waiting.
    if (!volume) return;
    const float reach = vehicle->DistanceAlongTrack() + m_embarkOffset;
    // By index: a jump that starts never changes the list.
    for (size_t i = 0; i < m_pickups.size(); ++i) {
        Pickup* pickup = m_pickups[i].Get();
        if (pickup && !pickup->Boarded() && reach > pickup->Distance()) pickup->StartJumpOn(volume);
    }
}

void PickupManager::ClearAllPickups() {
    for (auto& ref : m_pickups)
        if (Pickup* p = ref.Get()) engine::Destroy(p->gameObject());
    m_pickups.clear();
}
