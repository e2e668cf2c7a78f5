/*
 * Lays out pickups along the track's spline, starts their jumps as a vehicle comes up, and clears
 * them away. SpawnPickups has to run first: it drops the old set, keeps the container and the
 * spline, then sends the even groups and each placement through SpawnOne, which looks for ground,
 * instantiates the template and adds a weak reference to m_pickups. CheckForNearbyPickups walks
 * that list against the vehicle's position and hands over the container. Pickups leave the list
 * singly through Remove or all together through ClearAllPickups, which lay-out, restart and
 * destruction share.
 */
#include "game/cargo/PickupManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/cargo/Pickup.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/PassingVehicle.h"
#include "game/flow/Track.h"

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float RAD_TO_DEG = 57.29578f;

/// Why `prefab` cannot be placed, or empty when it can.
std::string NotAPickup(const engine::Prefab& prefab) {
    // The empty template is ruled out first because the next test looks inside it. The returned
    // text doubles as the verdict, so callers test it with empty().
    if (!prefab) return "no pickup template is named (here or in the manager's m_pickupPrefab)";
    if (!prefab.GetComponent<Pickup>()) return "template '" + prefab.path() + "' has no Pickup on its root";
    return {};
}
} // namespace

void PickupManager::Reflect(engine::TypeBuilder<PickupManager>& t) {
    t.Field("m_pickupPrefab", &PickupManager::m_pickupPrefab)
        .Field("m_embarkOffset", &PickupManager::m_embarkOffset)
        .Field("m_numberOfGroups", &PickupManager::m_numberOfGroups)
        .Range(0, 100)
        .Field("m_numberOfPickupsInAGroup", &PickupManager::m_numberOfPickupsInAGroup)
        .Range(0, 100)
        .Field("m_groupLength", &PickupManager::m_groupLength)
        .Field("m_pickupDistanceFromTrack", &PickupManager::m_pickupDistanceFromTrack)
        .Field("m_placements", &PickupManager::m_placements)
        .Check([](const PickupManager& m, const engine::FieldFail& fail) {
            // The default template matters here only when there is at least one even group to lay
            // out; a level with placements alone may leave it unset.
            if (m.m_numberOfGroups > 0 && m.m_numberOfPickupsInAGroup > 0)
                if (const std::string why = NotAPickup(m.m_pickupPrefab); !why.empty())
                    fail("m_pickupPrefab", "the even groups cannot be laid out: " + why);
            for (size_t i = 0; i < m.m_placements.size(); ++i) {
                const PickupPlacement& p = m.m_placements[i];
                // Tests the template SpawnPlacement would use, with the same fallback. The
                // reported path tells the two cases apart: "m_placements[2].m_prefab" when the
                // entry's own template is wrong, "m_placements[2]" when the fallback is.
                if (const std::string why = NotAPickup(p.m_prefab ? p.m_prefab : m.m_pickupPrefab); !why.empty())
                    fail("m_placements[" + std::to_string(i) + "]" + (p.m_prefab ? ".m_prefab" : ""),
                         "the placement cannot be laid out: " + why);
            }
        });
}

int PickupManager::PlannedCount() const {
    int n = m_numberOfGroups > 0 && m_numberOfPickupsInAGroup > 0 ? m_numberOfGroups * m_numberOfPickupsInAGroup : 0;
    for (const PickupPlacement& p : m_placements) n += p.m_count;
    return n;
}

void PickupManager::Awake() {
    GameplayEvents::RestartedGame.Subscribe({this, &PickupManager::OnRestartedGame});
    m_subscribed = true;
}

void PickupManager::OnDestroy() {
    // The subscription holds a plain pointer to this manager, so it must end before the object
    // goes. The flag keeps a manager that never awoke from unsubscribing.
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
    // Turns the tangent a quarter turn in the horizontal plane: a track heading along +z, (0, 0,
    // 1), gives (1, 0, 0). Height is dropped before normalising, so a slope does not shorten the
    // sideways offset, and a vertical tangent yields zero instead of a division by zero.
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
    // Stored before anything is placed because SpawnOne gets its normals through
    // TrackNormalAtDistance, which reads this member. Past the spline check below, track is known
    // to exist as well.
    m_trackSpline = track ? track->Spline() : nullptr;
    engine::SplineContainer* spline = m_trackSpline.Get();
    if (!spline) return;

    const float a = track->StartPos();
    const float b = track->FinishPos();
    if (m_numberOfGroups > 0 && m_numberOfPickupsInAGroup > 0) {
        const float spacing = m_groupLength / static_cast<float>(m_numberOfPickupsInAGroup);
        for (int g = 0; g < m_numberOfGroups; ++g) {
            // Dividing by the number of groups, not by one less, leaves the last group short of
            // the finish: with 20 groups on a track from 0 to 1000, group 3 starts at 150 and
            // group 19 at 950. A group length of 1 shared by 5 pickups then puts group 3 at 150,
            // 150.2 and so on to 150.8.
            const float groupStart = Lerp(a, b, static_cast<float>(g) / static_cast<float>(m_numberOfGroups));
            for (int k = 0; k < m_numberOfPickupsInAGroup; ++k)
                SpawnOne(m_pickupPrefab, groupStart + spacing * static_cast<float>(k), 0.0f, m_pickupDistanceFromTrack,
                         *spline);
        }
    }
    for (size_t i = 0; i < m_placements.size(); ++i) SpawnPlacement(i, a, b, *spline);
}

void PickupManager::SpawnPlacement(size_t index, float start, float finish, engine::SplineContainer& spline) {
    const PickupPlacement& placement = m_placements[index];
    if (placement.m_count <= 0) return;
    const engine::Prefab& prefab = placement.m_prefab ? placement.m_prefab : m_pickupPrefab;
    // On a track from 0 to 1000, m_along 0.5 and m_distance 10 start the placement at 510. With
    // m_count 4 and m_length 8 the spacing is 2, so the pickups stand at 510, 512, 514 and 516.
    const float first = Lerp(start, finish, placement.m_along) + placement.m_distance;
    const float spacing = placement.m_length / static_cast<float>(placement.m_count);
    // The enum's values serve directly as the sign of the sideways offset: -1 left, 1 right.
    // RANDOM is 0, which SpawnOne takes as a request to draw a side.
    const float side = static_cast<float>(static_cast<int>(placement.m_side));
    const float fromTrack =
        placement.m_distanceFromTrack >= 0.0f ? placement.m_distanceFromTrack : m_pickupDistanceFromTrack;
    for (int k = 0; k < placement.m_count; ++k) {
        const float distance = first + spacing * static_cast<float>(k);
        if (SpawnOne(prefab, distance, side, fromTrack, spline)) continue;
        // Placed by hand, so a miss is a fault of the level's content, not of the land's shape.
        engine::Scene* scene = gameObject()->scene();
        const std::string assetPath = "scenes/" + (scene ? scene->name() : std::string("?"));
        engine::Debug::LogWarning(engine::AssetDatabase::Resolve(assetPath).value_or(assetPath + ".json").string() +
                                  ": the PickupManager on '" + gameObject()->name() + "', m_placements[" +
                                  std::to_string(index) + "]: pickup " + std::to_string(k + 1) + " of " +
                                  std::to_string(placement.m_count) + " at " + std::to_string(distance) +
                                  " along the track has no Ground below it and is left out");
    }
}

bool PickupManager::SpawnOne(const engine::Prefab& prefab, float distance, float side, float fromTrack,
                             engine::SplineContainer& spline) {
    const glm::vec3 p = spline.ToWorldPoint(spline.PositionAtDistance(distance));
    const glm::vec3 n = TrackNormalAtDistance(distance);
    // Drawn on each call, so members of one group can end up on different sides. The result
    // replaces the 0 because the facing below depends on it too.
    if (side == 0.0f) side = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
    const glm::vec3 searchPoint = p + n * side * fromTrack + glm::vec3(0.0f, RAYCAST_HEIGHT, 0.0f);
    engine::RaycastHit hit;
    // Only the land: a pickup never stands on a vehicle, its cargo or the scenery.
    if (!engine::Physics::Raycast(searchPoint, -transform()->up(), hit, engine::Physics::INFINITE_DISTANCE,
                                  engine::Layers::GetMask({GROUND_LAYER})))
        return false;
    // Facing the track: the normal points from the left-hand side towards the road.
    const float yaw = std::atan2(n.x, n.z) * RAD_TO_DEG + (side > 0.0f ? 180.0f : 0.0f);
    // For a track along +z the normal's yaw is 90 degrees, so a pickup on the left gets 90 and one
    // on the right 270, each looking at the road.
    engine::GameObject* go = engine::Instantiate(prefab, hit.point, engine::Quat::Euler(0.0f, yaw, 0.0f));
    Pickup* pickup = go ? go->GetComponent<Pickup>() : nullptr;
    if (!pickup) {
        if (go) engine::Destroy(go);
        return true; // there was ground; the template is what is wrong (the content check says so)
    }
    m_pickups.emplace_back(pickup);
    pickup->SetDistance(distance);
    // Whatever the template holds, a new pickup starts out waiting; CheckForNearbyPickups passes
    // over boarded ones.
    pickup->SetBoarded(false);
    return true;
}

void PickupManager::Remove(Pickup* pickup) {
    if (!pickup) return;
    m_pickups.erase(std::remove_if(m_pickups.begin(), m_pickups.end(),
                                   [pickup](const engine::Ref<Pickup>& p) { return p.Get() == pickup; }),
                    m_pickups.end());
    engine::Destroy(pickup->gameObject());
}

void PickupManager::CheckForNearbyPickups(const PassingVehicle* vehicle) {
    if (!vehicle) return;
    // The vehicle's own container wins; the one kept by SpawnPickups is only a fallback.
    engine::BoxCollider* volume = vehicle->CargoContainer();
    if (!volume) volume = m_containerVolume.Get();
    // Without a container there is nowhere to board: the pickups keep waiting.
    if (!volume) return;
    // With the vehicle at 100 and an offset of 8, a pickup at 107.9 starts its jump while one at
    // exactly 108 still waits. There is no lower limit, so a waiting pickup already behind the
    // vehicle starts too.
    const float reach = vehicle->DistanceAlongTrack() + m_embarkOffset;
    // By index: a jump that starts never changes the list.
    for (size_t i = 0; i < m_pickups.size(); ++i) {
        Pickup* pickup = m_pickups[i].Get();
        if (pickup && !pickup->Boarded() && reach > pickup->Distance()) pickup->StartJumpOn(volume);
    }
}

void PickupManager::ClearAllPickups() {
    // References whose pickup is already gone give null and are skipped; clear() then drops them
    // with the rest.
    for (auto& ref : m_pickups)
        if (Pickup* p = ref.Get()) engine::Destroy(p->gameObject());
    m_pickups.clear();
}
