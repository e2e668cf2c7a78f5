/*
 * Plays two of the kit's sounds, fetching the sound list through the service hub at each call.
 * Without an audio service or a list, a call plays nothing.
 */
#include "kit/gameplay/KitSounds.h"

#include "core/ServiceHub.h"
#include "savedata/Vantor.h"

#if __has_include("kit/audio/AudioSoundList.h")
#include "kit/audio/AudioSoundList.h"
// Defined when the list's header is present; otherwise the two play methods compile without
// touching the list's members and play nothing.
#define HAUL_KIT_SOUND_LIST 1
#endif

namespace VTGameplay {

namespace {

const VTAudio::AudioSoundList* SoundList() {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    return audio ? audio->AudioSoundList() : nullptr;
}

} // namespace

void KitSounds::PlayNewRecord() {
#ifdef HAUL_KIT_SOUND_LIST
    if (const VTAudio::AudioSoundList* list = SoundList()) Vantor::PlaySFX(list->NewRecord);
#else
    (void)SoundList();
#endif
}

void KitSounds::PlayTalk() {
#ifdef HAUL_KIT_SOUND_LIST
    if (const VTAudio::AudioSoundList* list = SoundList()) Vantor::PlaySFX(list->Talk);
#else
    (void)SoundList();
#endif
}

} // namespace VTGameplay
