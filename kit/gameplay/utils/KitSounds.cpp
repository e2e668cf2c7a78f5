/*
 * Plays named clips from the shared sound list. The list is looked up through the service hub on
 * each call, not cached, and a null at either step of the lookup skips the sound.
 */
#include "kit/gameplay/utils/KitSounds.h"

#include "core/ServiceHub.h"
#include "kit/audio/AudioSoundList.h"
#include "savedata/Vantor.h"

namespace VTGameplay {

namespace {

const VTAudio::AudioSoundList* SoundList() {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    return audio ? audio->AudioSoundList() : nullptr;
}

} // namespace

void KitSounds::PlayNewRecord() {
    if (const VTAudio::AudioSoundList* list = SoundList()) Vantor::PlaySFX(list->NewRecord);
}

void KitSounds::PlayTalk() {
    if (const VTAudio::AudioSoundList* list = SoundList()) Vantor::PlaySFX(list->Talk);
}

} // namespace VTGameplay
