/*
 * Places the start line, end line, station and buffer along the track's spline when the level
 * starts, and answers where the finish is. Positions are distances along the spline, some measured
 * from its start and others back from its end. The station and its bin are remembered for other
 * code and stay null until Start has placed them.
 */
#include "game/flow/Track.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/runtime/Log.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/CargoBin.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"

void Track::Reflect(engine::TypeBuilder<Track>& t) {
    t.Field("m_startLinePrefab", &Track::m_startLinePrefab)
        .Field("m_startPosition", &Track::m_startPosition)
        .Field("m_endLinePrefab", &Track::m_endLinePrefab)
        .Field("m_stationPrefab", &Track::m_stationPrefab)
        .Field("m_bufferPrefab", &Track::m_bufferPrefab)
        .Field("m_endPosition", &Track::m_endPosition)
        .Field("m_stationPosition", &Track::m_stationPosition)
        .Field("m_trackSpline", &Track::m_trackSpline)
        .Required("the finish is measured along it")
        .Method("ShowFireworks", &Track::ShowFireworks);
}

// m_endPosition counts back from the spline's end: a length of 200 and an end position of 10 put
// the finish at 190.
float Track::FinishPos() const {
    engine::SplineContainer* spline = m_trackSpline.Get();
    return (spline ? spline->Length() : 0.0f) - m_endPosition;
}

engine::SplineContainer* Track::Spline() const { return m_trackSpline.Get(); }
::CargoBin* Track::CargoBin() const { return m_cargoBin.Get(); }
engine::GameObject* Track::Station() const { return m_station.Get(); }

void Track::ShowFireworks() { GameplayEvents::SendFireworksEvent(); }

engine::GameObject* Track::PlaceAt(const engine::Prefab& prefab, float distance) {
    engine::SplineContainer* spline = m_trackSpline.Get();
    // An unset prefab is skipped quietly, so a level may leave out its optional pieces.
    if (!prefab || !spline) return nullptr;
    float t = spline->DistanceToRelative(distance);
    // Spline coordinates taken as world pose: the placement lines up with the vehicles' path
    // only while the spline's object has no transform of its own (the levels keep it so).
    glm::vec3 position = spline->EvaluatePosition(t);
    glm::quat rotation = spline->EvaluateOrientationCached(t, false);
    return engine::Instantiate(prefab, position, rotation, transform());
}

void Track::Start() {
    engine::SplineContainer* spline = m_trackSpline.Get();
    if (!spline) {
        engine::Debug::Log("Spline is null");
        return;
    }
    const float length = spline->Length();
    LevelView* gm = LevelView::Instance();
    const float adjust = gm ? gm->FinishLinePositionAdjust() : LevelView::DEFAULT_FINISH_LINE_POSITION_ADJUST;

    PlaceAt(m_startLinePrefab, m_startPosition);
    // The adjustment moves only the visible line: with a finish at 190 and the default 8 it stands
    // at 198, while FinishPos() still answers 190.
    PlaceAt(m_endLinePrefab, FinishPos() + adjust);
    // Without a station there is no bin, and the buffer is not placed either.
    if (!m_stationPrefab) return;
    engine::GameObject* station = PlaceAt(m_stationPrefab, length - m_stationPosition);
    m_station = station;
    // The bin is part of the station prefab, so it can be looked up only once the station exists.
    m_cargoBin = station ? station->GetComponentInChildren<::CargoBin>() : nullptr;
    if (m_bufferPrefab) PlaceAt(m_bufferPrefab, length);
}
