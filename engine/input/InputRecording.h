#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace engine {

/// A run's input, frame by frame, as a text file a replay reproduces the run from:
///   line 1   a JSON object: what the run started from (the caller's fields)
///   f <dt> <clock> <flags> <nav> <x> <y>   one ticked frame: its frame time in seconds, the
///            wall clock (ms since the epoch) the frame saw, the pointer flags ("-" or letters of
///            h held, d down, u up, b back, s submit), the navigation step (0-4) and the pointer
///            position in pixels
///   p <0|1> <clock>   the application was paused (1) or resumed (0) before the next frame
/// Floats are written with nine significant digits, which gives every float back exactly.
struct InputRecording {
    struct Frame {
        float dt = 0.0f;
        int64_t clock = 0;
        Input::FrameState input;
    };
    struct Pause {
        size_t beforeFrame = 0; // index of the frame it comes before
        bool paused = false;
        int64_t clock = 0;
    };

    nlohmann::json header = nlohmann::json::object();
    std::vector<Frame> frames;
    std::vector<Pause> pauses;

    /// Reads a recording; on failure returns false with `error` naming the file and line.
    /// Files over 256 MB are refused (a day of play is about 150 MB).
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);
};

/// Writes a recording as the run goes; every line reaches the file at once, so a recording
/// of a run that crashed still holds every frame before the crash.
class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { Close(); }

    /// Creates the file and writes the header. False with `error` when it cannot be written.
    bool Open(const std::string& path, const nlohmann::json& header, std::string& error);
    void RecordFrame(float dt, int64_t clock, const Input::FrameState& input);
    void RecordPause(bool paused, int64_t clock);
    /// Closes the file; false when any write failed (a full disk), with the reason.
    bool Close(std::string* error = nullptr);
    bool IsOpen() const { return m_file != nullptr; }

private:
    void WriteLine(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
};

} // namespace engine
