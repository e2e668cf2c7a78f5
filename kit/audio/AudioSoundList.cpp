/*
 * Binds the names used in content to the fields of a clip reference and of the sound list, whose
 * entries are such references.
 */
#include "kit/audio/AudioSoundList.h"

#include "engine/assets/FieldCodec.h"

namespace VTAudio {

void AudioClipReference::Reflect(engine::TypeBuilder<AudioClipReference>& t) {
    t.Field("audioClip", &AudioClipReference::audioClip).Field("volume", &AudioClipReference::volume);
}

void AudioSoundList::Reflect(engine::TypeBuilder<AudioSoundList>& t) {
    // The quoted names are the keys content uses, so renaming one here means changing the data as
    // well.
    t.Field("Example", &AudioSoundList::Example)
        .Field("ButtonPositive", &AudioSoundList::ButtonPositive)
        .Field("ButtonNegative", &AudioSoundList::ButtonNegative)
        .Field("AutoButton", &AudioSoundList::AutoButton)
        .Field("Talk", &AudioSoundList::Talk)
        .Field("NewRecord", &AudioSoundList::NewRecord)
        .Field("MusicMain", &AudioSoundList::MusicMain)
        .Field("MusicMenu", &AudioSoundList::MusicMenu);
}

} // namespace VTAudio
