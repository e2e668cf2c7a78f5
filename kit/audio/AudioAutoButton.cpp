/*
 * Polls the pointer each frame and plays one click for a press on a selectable control. The tests
 * run from settings to selection, so a frame without a press never asks the event system.
 */
#include "kit/audio/AudioAutoButton.h"

#include "core/ServiceHub.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "kit/audio/AudioSoundList.h"

void AudioAutoButton::LateUpdate() {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    if (!audio || !audio->SFXEnabled() || !engine::Input::pointerDown()) return;
    const VTAudio::AudioSoundList* sounds = audio->AudioSoundList();
    if (!sounds || !sounds->AutoButton.audioClip) return;
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    // Short-circuit order matters: the null test must precede both calls on the object.
    if (!selected || !selected->GetComponent<engine::Selectable>() || selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG))
        return;
    audio->PlayOneShotSFX(sounds->AutoButton, 1.0f, VTCore::IAudioManager::CHANNEL_SFX, 1.0f);
}
