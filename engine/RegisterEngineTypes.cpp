/*
 * Calls the registration of each engine area in turn: render, physics, splines, UI and then audio,
 * keeping no state itself.
 */
#include "engine/RegisterEngineTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterSplineTypes();
    RegisterUITypes();
    RegisterAudioTypes();
}

} // namespace engine
