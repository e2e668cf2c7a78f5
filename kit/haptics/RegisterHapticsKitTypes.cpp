/*
 * Connects the haptics components to the type registry, by name, and to the boot code.
 */
#include "kit/haptics/RegisterHapticsKitTypes.h"

#include "core/Bootstrap.h"
#include "engine/assets/TypeRegistry.h"
#include "kit/haptics/HapticToggleWidget.h"
#include "kit/haptics/HapticsManager.h"

namespace VTHaptics {

void RegisterHapticsKitTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<HapticsManager>("HapticsManager");
    TypeRegistry::Register<VTGameplay::HapticToggleWidget>("HapticToggleWidget");
    // The factory only adds the component when called; choosing a back end is left to a later
    // Initialise.
    VTCore::Bootstrap::SetHapticsManagerFactory(
        [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<HapticsManager>(); });
}

} // namespace VTHaptics
