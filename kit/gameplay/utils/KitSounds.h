#pragma once

namespace VTGameplay {

/// The named clips of the shared sound list that the kit's widgets play, each through
/// Vantor::PlaySFX with its defaults (no delay, forced, not looping, effects channel, pitch 1).
/// Without an audio service or a sound list nothing plays.
class KitSounds {
public:
    KitSounds() = delete;

    /// A new best score on the game-over score display.
    static void PlayNewRecord();
    /// Typewriter text, every second letter.
    static void PlayTalk();
};

} // namespace VTGameplay
