#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/cargo/PickupPlacement.h"

namespace engine {
class BoxCollider;
class SplineContainer;
} // namespace engine
class Pickup;
class PassingVehicle;

/// The pickups of a level, on the level's object. When the level registers it lays out
/// m_numberOfGroups groups of m_numberOfPickupsInAGroup pickups from the track's StartPos to
/// its FinishPos, each m_pickupDistanceFromTrack to a random side of the track, then each of
/// m_placements (single pickups or groups, PickupPlacement) in its order. A pickup stands on
/// the Ground layer: a ray from RAYCAST_HEIGHT above looks for nothing else. Where it finds no
/// Ground the pickup is left out (a placement's miss is logged, naming the level's file and the
/// placement). Every frame it starts the jump of each pickup that has come within
/// m_embarkOffset ahead of the vehicle, into that vehicle's container (the truck's, a train
/// wagon's), or the one given at lay-out when it has none.
///
/// The pickups are top-level objects (owned by the engine; the list refers to them weakly), so
/// they do not go with the level scene by themselves: the manager clears them when the game
/// restarts and when it is destroyed, as well as when the game manager asks.
class PickupManager : public engine::Component {
public:
    /// Height above the track from which the ground below a pickup is searched (world units).
    static constexpr float RAYCAST_HEIGHT = 100.0f;
    /// The only layer a pickup is set down on.
    static constexpr const char* GROUND_LAYER = "Ground";

    static void Reflect(engine::TypeBuilder<PickupManager>& t);

    void Awake() override;
    void OnDestroy() override;

    /// Lays out all pickups; `containerVolume` is where they will board (may be absent: the
    /// pickups are laid out but wait until a container is given).
    void SpawnPickups(engine::BoxCollider* containerVolume);
    /// Takes the pickup out of the list and destroys its object (at the end of the frame).
    void Remove(Pickup* pickup);
    /// Starts the boarding of every waiting pickup whose Distance is less than the vehicle's
    /// distance along the track plus m_embarkOffset, into the vehicle's CargoContainer (else
    /// the container given to SpawnPickups).
    void CheckForNearbyPickups(const PassingVehicle* vehicle);
    /// Destroys every listed pickup that still exists and empties the list. Nothing happens
    /// when pickups were never laid out.
    void ClearAllPickups();

    /// Horizontal unit normal of the track at `distance`, pointing to the right of the direction
    /// of travel; zero without a spline.
    glm::vec3 TrackNormalAtDistance(float distance) const;

    /// Listed pickups, present or not, in placement order.
    const std::vector<engine::Ref<Pickup>>& Pickups() const { return m_pickups; }
    int PickupCount() const { return static_cast<int>(m_pickups.size()); }
    engine::BoxCollider* ContainerVolume() const { return m_containerVolume.Get(); }
    float EmbarkOffset() const { return m_embarkOffset; }
    int NumberOfGroups() const { return m_numberOfGroups; }
    int NumberOfPickupsInAGroup() const { return m_numberOfPickupsInAGroup; }
    const std::vector<PickupPlacement>& Placements() const { return m_placements; }
    /// How many pickups a lay-out places where the ground is everywhere: the even groups' and
    /// the placements'.
    int PlannedCount() const;

private:
    void OnRestartedGame();
    /// Places one pickup of `prefab` at `distance` along the track, on `side` (0: a random one)
    /// `fromTrack` away; false when there is no Ground below.
    bool SpawnOne(const engine::Prefab& prefab, float distance, float side, float fromTrack,
                  engine::SplineContainer& spline);
    void SpawnPlacement(size_t index, float start, float finish, engine::SplineContainer& spline);

    engine::Prefab m_pickupPrefab;
    float m_embarkOffset = 8.0f;
    int m_numberOfGroups = 20;
    int m_numberOfPickupsInAGroup = 5;
    float m_groupLength = 1.0f;
    float m_pickupDistanceFromTrack = 8.0f;
    std::vector<PickupPlacement> m_placements;
    engine::Ref<engine::SplineContainer> m_trackSpline;
    std::vector<engine::Ref<Pickup>> m_pickups;
    engine::Ref<engine::BoxCollider> m_containerVolume;
    bool m_subscribed = false;
};
