#pragma once
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"
#include "kit/audio/AudioClipReference.h"

namespace VTAudio {

/// The shared list of named clips (data asset "AudioSoundList"). Any entry may be empty.
/// AutoButton clicks UI presses, Talk types text, NewRecord marks a best score.
class AudioSoundList : public engine::ScriptableObject {
public:
    static void Reflect(engine::TypeBuilder<AudioSoundList>& t);

    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;
};

} // namespace VTAudio
