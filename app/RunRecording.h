#pragma once
#include <cstdint>
#include <string>

#include "app/AppOptions.h"
#include "engine/input/InputRecording.h"

/// --record and --replay: writes a run's input frame by frame, with what the run started from
/// (seed, screen size, first scene, the whole saved state), and plays such a file back so the
/// same frames run with the same input, frame times and wall clock, giving the same trace and
/// report. While either is active the wall clock the game reads (saved time stamps, offline
/// earnings) is the one the recording holds for each frame and pause.
class RunRecording {
public:
    RunRecording() = default;
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;
    ~RunRecording();

    /// Replay: reads the file and sets the options it decides (seed, size, scene, frame time,
    /// and a fresh temporary data folder unless one was given; a given folder must hold no
    /// saved state, so a replay never overwrites a player's). False with `error` on failure.
    bool LoadReplay(AppOptions& opts, std::string& error);
    /// Call once the preferences store is open. Replay: fills it with the recorded saved state.
    /// Record: opens the file and writes the header from the store as it is now.
    bool Begin(const AppOptions& opts, std::string& error);
    /// Before each frame (the first included): a replay applies the pauses and resumes that
    /// came before it. False once a replay has run every recorded frame.
    bool BeforeFrame();
    /// Right after the frame's input was fixed: records it, or replaces it by the recorded
    /// one. Returns the frame time to tick with (a replay's is the recorded one).
    float FrameStart(float dt);
    /// Ends recording or replay (the quit sequence); false with `error` when the recording
    /// could not be written completely.
    bool Finish(std::string& error);

    bool IsRecording() const { return m_recorder.IsOpen(); }
    bool IsReplaying() const { return m_replaying; }

private:
    void InstallClock();

    engine::InputRecorder m_recorder;
    engine::InputRecording m_replay;
    bool m_replaying = false;
    bool m_active = false;
    size_t m_nextFrame = 0;
    size_t m_nextPause = 0;
    int64_t m_clock = 0;       // the wall clock the game sees now
    std::string m_tempDataDir; // a replay's own data folder, removed at the end
};
