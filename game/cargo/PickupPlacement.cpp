/*
 * Describes a placement's fields to the type system and registers the struct and its side enum
 * under the names content uses.
 */
#include "game/cargo/PickupPlacement.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"

void PickupPlacement::Reflect(engine::TypeBuilder<PickupPlacement>& t) {
    t.Field("m_prefab", &PickupPlacement::m_prefab)
        .Field("m_along", &PickupPlacement::m_along)
        .Range(0, 1)
        .Field("m_distance", &PickupPlacement::m_distance)
        .Field("m_count", &PickupPlacement::m_count)
        .Range(1, 100)
        .Field("m_length", &PickupPlacement::m_length)
        .Range(0, 1e6)
        .Field("m_side", &PickupPlacement::m_side)
        .Field("m_distanceFromTrack", &PickupPlacement::m_distanceFromTrack);
}

void PickupPlacement::RegisterTypes() {
    // The numeric values behind these names matter: PickupManager multiplies the track's normal by
    // them, so LEFT must stay -1, RIGHT 1 and RANDOM 0.
    engine::TypeRegistry::RegisterEnum<Side>({{"RANDOM", Side::RANDOM}, {"LEFT", Side::LEFT}, {"RIGHT", Side::RIGHT}},
                                             "PickupPlacement.Side");
    engine::TypeRegistry::RegisterStruct<PickupPlacement>("PickupPlacement");
}
