#pragma once
#include "core/BaseBehaviour.h"

/// Clicks whenever the player presses a selectable UI control (button, toggle, slider...):
/// after all updates of a frame in which the pointer went down, if effects are on and the sound
/// list has an AutoButton clip, and the event system's current selection is a selectable
/// control not tagged "DontTriggerAutoButtonSound", the clip plays as a one-shot on the
/// effects channel.
class AudioAutoButton : public VTCore::BaseBehaviour {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

    void LateUpdate() override;
};
