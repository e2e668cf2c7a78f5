/*
 * Registers the chunk's fields and destroys the whole object, not just this component, when the
 * chunk is cleaned up.
 */
#include "kit/gameplay/components/Chunk.h"

#include "engine/assets/TypeRegistry.h"

namespace VTGameplay {

void Chunk::Reflect(engine::TypeBuilder<Chunk>& t) {
    t.Field("m_endPoint", &Chunk::m_endPoint)
        .Field("m_helperLinesOffset", &Chunk::m_helperLinesOffset)
        .Field("m_drawGizmos", &Chunk::m_drawGizmos);
}

void Chunk::HandleCleanChunks() { engine::Destroy(gameObject()); }

} // namespace VTGameplay
