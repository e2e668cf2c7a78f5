/*
 * Binds name strings to the core's scene component classes in the engine's type registry.
 */
#include "core/RegisterCoreTypes.h"

#include "core/Bootstrap.h"
#include "core/interface/CoreUIInterface.h"
#include "core/services/AppDelegateLoudspeaker.h"
#include "core/services/DeviceSettingsManager.h"
#include "engine/assets/TypeRegistry.h"

void RegisterCoreTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<VTCore::Bootstrap>("Bootstrap");
    TypeRegistry::Register<VTCore::Interface::CoreUIInterface>("CoreUIInterface");
    // This class is abstract: it leaves CreateProjectBuckets unimplemented, so a game has to
    // derive its own component from it.
    TypeRegistry::Register<VTCore::Interface::SaveDataInterface>("SaveDataInterface");
    TypeRegistry::Register<VTCore::AppDelegateLoudspeaker>("AppDelegateLoudspeaker");
    TypeRegistry::Register<VTCore::DeviceSettingsManager>("DeviceSettingsManager");
}
