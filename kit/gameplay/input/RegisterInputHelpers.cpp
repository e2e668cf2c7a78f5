/*
 * Makes the input components, and the one enum they use as a field type, known to the type
 * registry under fixed names.
 */
#include "kit/gameplay/input/RegisterInputHelpers.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/input/InfinityControls.h"
#include "kit/gameplay/input/SwipeDetector.h"
#include "kit/gameplay/input/TouchArea.h"

namespace VTGameplay {

void RegisterInputHelpers() {
    using engine::TypeRegistry;
    TypeRegistry::Register<TouchArea>("TouchArea");
    TypeRegistry::Register<SwipeDetector>("SwipeDetector");
    // The two names stand for 1 and -1, the factors MoveInDirection multiplies by, so changing a
    // value changes the push as well.
    TypeRegistry::RegisterEnum<InfinityControls::Direction>({{"NON_INVERT", InfinityControls::NON_INVERT},
                                                             {"INVERT", InfinityControls::INVERT}},
                                                            "InfinityControls.Direction");
    TypeRegistry::Register<InfinityControls>("InfinityControls");
}

} // namespace VTGameplay
