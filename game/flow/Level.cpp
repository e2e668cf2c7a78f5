#include "game/flow/Level.h"

#include "engine/assets/FieldCodec.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/GameManager.h"

void Level::Reflect(engine::TypeBuilder<Level>& t) {
    t.Field("m_trackSpline", &Level::m_trackSpline)
        .Field("m_cameraAngleRangeOverride", &Level::m_cameraAngleRangeOverride)
        .Field("m_cameraRestAngle", &Level::m_cameraRestAngle)
        .Field("m_truckType", &Level::m_truckType)
        .Field("m_cargoPrefabs", &Level::m_cargoPrefabs)
        .Field("m_cargoQuantity", &Level::m_cargoQuantity)
        .Field("m_bonusTimeLimit", &Level::m_bonusTimeLimit)
        .Field("m_emptyTruckStopsGame", &Level::m_emptyTruckStopsGame)
        .Field("m_cameraDistance", &Level::m_cameraDistance)
        .Field("m_cameraElevationAngle", &Level::m_cameraElevationAngle);
}

engine::SplineContainer* Level::TrackSpline() const { return m_trackSpline.Get(); }

void Level::Start() {
    if (GameManager* gm = GameManager::Instance()) gm->RegisterLevel(this);
}
