/*
 * Reflects the inherited Graphic fields and adds none of its own.
 */
#include "engine/ui/RaycastArea.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

void RaycastArea::Reflect(TypeBuilder<RaycastArea>& t) { t.Base<Graphic>(); }

} // namespace engine
