/*
 * Fills the type registry with the kit's types, directly or through the register functions of its
 * parts, and hands the boot component two factories for the audio and haptics managers. Nothing is
 * created here; the factories only say how.
 */
#include "kit/RegisterKitTypes.h"

#include "core/Bootstrap.h"
#include "core/RegisterCoreTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "savedata/RegisterSaveDataTypes.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/RegisterAudioKitTypes.h"
#include "kit/gameplay/components/CameraAutoFit.h"
#include "kit/gameplay/components/CameraViewFit.h"
#include "kit/gameplay/RegisterBezierSplineTypes.h"
#include "kit/gameplay/input/RegisterInputHelpers.h"
#include "kit/gameplay/RegisterKitWidgets.h"
#include "kit/haptics/HapticsManager.h"
#include "kit/haptics/RegisterHapticsKitTypes.h"

void RegisterKitTypes() {
    RegisterCoreTypes();
    RegisterSaveDataTypes();
    using engine::TypeRegistry;
    TypeRegistry::Register<VTHaptics::HapticsManager>("HapticsManager");
    TypeRegistry::Register<VTGameplay::CameraAutoFit>("CameraAutoFit");
    TypeRegistry::Register<VTGameplay::CameraViewFit>("CameraViewFit");
    VTGameplay::RegisterInputHelpers();
    VTGameplay::RegisterBezierSplineTypes();
    VTGameplay::RegisterKitWidgets();

    // The audio manager is a plain shared object, whereas the haptics manager below is a component
    // added to the object the factory is given, which is why the two factories differ in shape.
    VTCore::Bootstrap::SetAudioManagerFactory([] { return std::make_shared<VTAudio::AudioManager>(); });
    VTCore::Bootstrap::SetHapticsManagerFactory(
        [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<VTHaptics::HapticsManager>(); });
    VTAudio::RegisterAudioKitTypes();
    VTHaptics::RegisterHapticsKitTypes();
}
