#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/runtime/Runtime.h"

namespace engine {

/// The runtime subsystem that drives the audio engine: at the end of every frame it asks the
/// back end how many frames it wants for the frame's unscaled time, mixes them and submits
/// them. Starts on the null back end; a window run swaps in the device. One is current at a
/// time (the last constructed).
class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* current();

    /// Replaces the back end (null gives the null back end); returns the previous one.
    std::unique_ptr<AudioBackend> SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return m_backend.get(); }
    /// Opens the audio device; without one, logs a single line and keeps the null back end.
    /// Returns whether the device is in use.
    bool UseDevice();

    void OnFrameEnd() override;
    /// What a frame end does, for `dt` seconds (tests drive it directly).
    void Step(double dt);

private:
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<float> m_buffer;
    AudioSystem* m_previous = nullptr;
};

} // namespace engine
