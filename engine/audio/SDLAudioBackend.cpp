/*
 * Feeds the default output device by pushing samples into SDL's queue. Create starts the audio
 * subsystem and opens the device; the backend it returns owns both and releases them when
 * destroyed. FramesWanted looks at how much is still queued and asks for the shortfall, ignoring
 * game time, and Submit appends what was mixed.
 */
#include "engine/audio/SDLAudioBackend.h"

#include <SDL.h>

#include "engine/audio/AudioEngine.h"

namespace engine {
namespace {

// At 44,100 Hz this is 2,646 frames: with 2,000 still queued FramesWanted asks for 646, and with
// 2,646 or more it asks for none.
constexpr size_t QUEUE_AHEAD_FRAMES = AudioEngine::OUTPUT_RATE * 60 / 1000;
constexpr size_t BYTES_PER_FRAME = sizeof(float) * AudioEngine::OUTPUT_CHANNELS;

class SDLDeviceBackend : public AudioBackend {
public:
    // SDL opens a device paused, so playback has to be started here.
    explicit SDLDeviceBackend(SDL_AudioDeviceID device) : m_device(device) { SDL_PauseAudioDevice(m_device, 0); }
    ~SDLDeviceBackend() override {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* Name() const override { return "sdl"; }
    size_t FramesWanted(double) override {
        const size_t queued = SDL_GetQueuedAudioSize(m_device) / BYTES_PER_FRAME;
        return queued < QUEUE_AHEAD_FRAMES ? QUEUE_AHEAD_FRAMES - queued : 0;
    }
    void Submit(const float* stereo, size_t frames) override {
        SDL_QueueAudio(m_device, stereo, static_cast<Uint32>(frames * BYTES_PER_FRAME));
    }

private:
    SDL_AudioDeviceID m_device;
};

} // namespace

std::unique_ptr<AudioBackend> SDLAudioBackend::Create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = AudioEngine::OUTPUT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::OUTPUT_CHANNELS;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SDLDeviceBackend>(device);
}

} // namespace engine
