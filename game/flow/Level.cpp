/*
 * Describes a level's settings to the reflection system, with the limits its data must meet, and
 * hands the level to the game manager once the scene starts. The checks concern loaded data; play
 * begins only through the registration in Start.
 */
#include "game/flow/Level.h"

#include "engine/assets/FieldCodec.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/GameManager.h"
#include "game/train/TrainLevel.h"

// The lower bounds of -1 for camera distance and elevation admit the default that means "keep the
// camera's own value". The first two angles are in radians, up to pi, but the elevation is in
// degrees.
void Level::Reflect(engine::TypeBuilder<Level>& t) {
    t.Field("m_trackSpline", &Level::m_trackSpline)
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
        .Check([](const Level& level, const engine::FieldFail& fail) {
            if (!level.m_trackSpline) fail("m_trackSpline", "a level needs its track spline");
            // A level without a truck template is a train level: its train level component
            // brings the vehicle. Without either nothing would ever drive.
            if (!level.m_truckType && !level.GetComponent<TrainLevel>())
                fail("m_truckType", "a level needs a truck template (or a TrainLevel on its object)");
        });
}

engine::SplineContainer* Level::TrackSpline() const { return m_trackSpline.Get(); }

void Level::Start() {
    // Without a game manager the level stays unregistered and Start does nothing.
    if (GameManager* gm = GameManager::Instance()) gm->RegisterLevel(this);
}
