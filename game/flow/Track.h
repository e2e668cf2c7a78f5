#pragma once
#include "core/utils/MonoSingleton.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"

namespace engine {
class SplineContainer;
}
class CargoBin;

/// The level's track: lays the fixed objects along the spline when it first runs (start line,
/// finishing line, station with its delivery bin, buffer stop at the very end) and answers the
/// distances that the truck, the pickups and the screens measure against.
///
/// Single instance per level: unlike the main scene's managers it does not outlive its scene,
/// so the next level's track becomes the instance as soon as the old scene starts unloading.
/// Readers ask for Track::Instance() at the moment they need it.
///
/// Distances are world units along the spline from its start, except m_endPosition and
/// m_stationPosition, which count back from the spline's end.
class Track : public VTCore::Utils::MonoSingleton<Track> {
public:
    static void Reflect(engine::TypeBuilder<Track>& t);

    void Start() override;

    /// Where the truck's success is decided: length - m_endPosition.
    float FinishPos() const;
    /// m_stationPosition: a distance from the end, used by the pickups as a distance from the start.
    float StartPos() const { return m_stationPosition; }
    float DistanceFromFinishLineToStation() const { return m_endPosition - m_stationPosition; }
    engine::SplineContainer* Spline() const;
    ::CargoBin* CargoBin() const;
    engine::GameObject* Station() const;
    /// Sends the fireworks event (for events configured in scene data).
    void ShowFireworks();

    // Scene data. The truck's success sequence reads the two end distances directly.
    engine::Prefab m_startLinePrefab;
    float m_startPosition = 0.0f;
    engine::Prefab m_endLinePrefab;
    engine::Prefab m_stationPrefab;
    engine::Prefab m_bufferPrefab;
    float m_endPosition = 0.0f;
    float m_stationPosition = 0.0f;
    engine::Ref<engine::SplineContainer> m_trackSpline;

protected:
    bool SurvivesSceneLoads() const override { return false; }

private:
    /// Places a copy of `prefab` at distance d (clamped to the spline) as a child of the track,
    /// with the spline's position and orientation taken as world pose.
    engine::GameObject* PlaceAt(const engine::Prefab& prefab, float distance);

    engine::Ref<engine::GameObject> m_station;
    engine::Ref<::CargoBin> m_cargoBin;
};
