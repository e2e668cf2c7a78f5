#pragma once

namespace VTAudio {

/// Registers the audio kit's components ("AudioInterface", "AudioChannel", "AudioAutoButton",
/// "SoundToggleWidget", "AudioBySpeed") and the "AudioSoundList" data asset, and sets the boot
/// component's audio manager factory.
void RegisterAudioKitTypes();

} // namespace VTAudio
