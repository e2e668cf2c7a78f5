#include "kit/RegisterKitTypes.h"

#include "core/Bootstrap.h"
#include "core/RegisterCoreTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/RegisterAudioKitTypes.h"
#include "kit/gameplay/CameraAutoFit.h"
#include "kit/gameplay/RegisterSplineKitTypes.h"
#include "kit/gameplay/RegisterInputHelpers.h"
#include "kit/gameplay/RegisterKitWidgets.h"
#include "kit/haptics/HapticsManager.h"
#include "kit/haptics/RegisterHapticsKitTypes.h"

void RegisterKitTypes() {
    RegisterCoreTypes();
    using engine::TypeRegistry;
    TypeRegistry::Register<VTHaptics::HapticsManager>("HapticsManager");
    TypeRegistry::Register<VTGameplay::CameraAutoFit>("CameraAutoFit");
    VTGameplay::RegisterInputHelpers();
    VTGameplay::RegisterSplineKitTypes();
    VTGameplay::RegisterKitWidgets();

    VTCore::Bootstrap::SetAudioManagerFactory([] { return std::make_shared<VTAudio::AudioManager>(); });
    VTCore::Bootstrap::SetHapticsManagerFactory(
        [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<VTHaptics::HapticsManager>(); });
    VTAudio::RegisterAudioKitTypes();
    VTHaptics::RegisterHapticsKitTypes();
}
