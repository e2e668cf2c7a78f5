/*
 * Describes a level's fields with their limits, and hands the level over to LevelView when it
 * starts. Single values are limited field by field, while LevelView::CheckPlayable judges the
 * level as a whole.
 */
#include "game/flow/Level.h"

#include "engine/assets/FieldCodec.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/LevelView.h"

void Level::Reflect(engine::TypeBuilder<Level>& t) {
    // Each Range or Required belongs to the Field before it. The lower bound of -1 on camera
    // distance and elevation admits their "keep" value.
    t.Field("m_trackSpline", &Level::m_trackSpline)
        .Required("the vehicle drives along it")
        .Field("m_cameraAngleRangeOverride", &Level::m_cameraAngleRangeOverride)
        .Range(0.0, 3.1415927)
        .Field("m_cameraRestAngle", &Level::m_cameraRestAngle)
        .Range(-3.1415927, 3.1415927)
        .Field("m_truckType", &Level::m_truckType)
        .Field("m_cargoPrefabs", &Level::m_cargoPrefabs)
        .Field("m_cargoQuantity", &Level::m_cargoQuantity)
        .Range(0, MAX_CARGO_QUANTITY)
        .Field("m_bonusTimeLimit", &Level::m_bonusTimeLimit)
        .Range(0.0, 3600.0)
        .Field("m_emptyTruckStopsGame", &Level::m_emptyTruckStopsGame)
        .Field("m_cameraDistance", &Level::m_cameraDistance)
        .Range(-1.0, 10000.0)
        .Field("m_cameraElevationAngle", &Level::m_cameraElevationAngle)
        .Range(-1.0, 89.0)
        .Check([](const Level& level, const engine::FieldFail& fail) { LevelView::CheckPlayable(level, fail); });
}

engine::SplineContainer* Level::TrackSpline() const { return m_trackSpline.Get(); }

void Level::Start() {
    // With no LevelView instance the level stays unregistered.
    if (LevelView* flow = LevelView::Instance()) flow->RegisterLevel(this);
}
