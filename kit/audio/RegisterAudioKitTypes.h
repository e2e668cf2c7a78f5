#pragma once

namespace VTAudio {

/// Registers the audio kit's components ("AudioInterface", "AudioChannel", "AudioAutoButton",
/// "SoundToggleWidget", "AudioBySpeed") and the "AudioSoundList" data asset with the engine's
/// audio types they build on, and sets the boot component's audio manager factory.
void RegisterAudioKitTypes();

} // namespace VTAudio
