/*
 * Reflects the carriage number, the one value this marker component holds.
 */
#include "game/train/CoalVolume.h"

#include "engine/assets/FieldCodec.h"

void CoalVolume::Reflect(engine::TypeBuilder<CoalVolume>& t) {
    t.Field("m_carriageNumber", &CoalVolume::m_carriageNumber);
}
