#pragma once
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SplineContainer;
}

/// A level scene's settings: its track spline, the truck to spawn, the cargo to load, the
/// quick-delivery limit, whether an empty container ends the level, and camera overrides. When
/// it first runs it registers itself with the game manager, which starts the level.
class Level : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Level>& t);
    /// More cargo bodies than this would stall the physics (and memory) of one container.
    static constexpr int MAX_CARGO_QUANTITY = 500;

    void Start() override;

    engine::SplineContainer* TrackSpline() const;
    /// Radians; 0 keeps the camera's own range.
    float CameraAngleRangeOverride() const { return m_cameraAngleRangeOverride; }
    /// Radians, relative to the vehicle's direction.
    float CameraRestAngle() const { return m_cameraRestAngle; }
    /// The truck template (its root carries a Truck).
    const engine::Prefab& TruckPrefab() const { return m_truckType; }
    /// Cargo item templates to load.
    const std::vector<engine::Prefab>& CargoPrefabs() const { return m_cargoPrefabs; }
    int CargoQuantity() const { return m_cargoQuantity; }
    /// Seconds from the first thrust to the finish.
    float BonusTimeLimit() const { return m_bonusTimeLimit; }
    bool EmptyTruckStopsGame() const { return m_emptyTruckStopsGame; }
    /// Positive values replace the camera's distance; -1 keeps it.
    float CameraDistance() const { return m_cameraDistance; }
    /// Degrees; positive values replace the camera's elevation; -1 keeps it.
    float CameraElevationAngle() const { return m_cameraElevationAngle; }

private:
    engine::Ref<engine::SplineContainer> m_trackSpline;
    float m_cameraAngleRangeOverride = 0.0f;
    float m_cameraRestAngle = 0.0f;
    engine::Prefab m_truckType;
    std::vector<engine::Prefab> m_cargoPrefabs;
    int m_cargoQuantity = 0;
    float m_bonusTimeLimit = 0.0f;
    bool m_emptyTruckStopsGame = false;
    float m_cameraDistance = -1.0f;
    float m_cameraElevationAngle = -1.0f;
};
