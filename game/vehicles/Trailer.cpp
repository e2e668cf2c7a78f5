/*
 * Binds the stored controller reference to its field name and marks it as required.
 */
#include "game/vehicles/Trailer.h"

#include "engine/assets/FieldCodec.h"
#include "game/vehicles/TrailerController.h"

void Trailer::Reflect(engine::TypeBuilder<Trailer>& t) {
    t.Field("m_trailerController", &Trailer::m_trailerController).Required("the trailer follows the truck through it");
}
