/*
 * Makes the audio kit's types known by name so that content can create them, and tells the boot
 * component how to build the manager. Engine audio types come first because the kit's own types
 * build on them.
 */
#include "kit/audio/RegisterAudioKitTypes.h"

#include "core/Bootstrap.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "kit/audio/AudioAutoButton.h"
#include "kit/audio/AudioBySpeed.h"
#include "kit/audio/AudioChannel.h"
#include "kit/audio/AudioInterface.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/AudioSoundList.h"
#include "kit/audio/SoundToggleWidget.h"

namespace VTAudio {

void RegisterAudioKitTypes() {
    using engine::TypeRegistry;
    // The kit's content uses the engine's sources and mixers; registering twice is harmless.
    engine::RegisterAudioTypes();
    TypeRegistry::Register<AudioSoundList>("AudioSoundList");
    TypeRegistry::Register<Interface::AudioInterface>("AudioInterface");
    TypeRegistry::Register<AudioChannel>("AudioChannel");
    TypeRegistry::Register<AudioAutoButton>("AudioAutoButton");
    // The widget has a field of this enum type, so its value names are registered along with it,
    // just before the widget.
    VTGameplay::SoundToggleWidget::RegisterEnums();
    TypeRegistry::Register<VTGameplay::SoundToggleWidget>("SoundToggleWidget");
    TypeRegistry::Register<AudioBySpeed>("AudioBySpeed");
    // Only stores a function; the manager itself is made when the boot component calls it.
    VTCore::Bootstrap::SetAudioManagerFactory([] { return std::make_shared<AudioManager>(); });
}

} // namespace VTAudio
