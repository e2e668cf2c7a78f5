#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SDLAudioBackend.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
AudioSystem* s_current = nullptr;
constexpr size_t BLOCK_FRAMES = 1024;
// Clip frames decoded ahead per frame of the game: a fixed amount, so that a run sounds the
// same each time; the longest music is ready within about half a second at 60 frames a second.
constexpr size_t DECODE_AHEAD_FRAMES = 32768;
} // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_previous(s_current) {
    SetBackend(std::move(backend));
    s_current = this;
}

AudioSystem::~AudioSystem() {
    if (s_current == this) s_current = m_previous;
}

AudioSystem* AudioSystem::current() { return s_current; }

std::unique_ptr<AudioBackend> AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    std::unique_ptr<AudioBackend> old = std::move(m_backend);
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    return old;
}

bool AudioSystem::UseDevice() {
    std::string error;
    std::unique_ptr<AudioBackend> device = SDLAudioBackend::Create(error);
    // Returning before SetBackend leaves the back end in use untouched.
    if (!device) {
        Debug::Log("Audio: no audio device (" + error + "); playing silently");
        return false;
    }
    SetBackend(std::move(device));
    return true;
}

void AudioSystem::OnFrameEnd() { Step(Time::unscaledDeltaTime()); }

void AudioSystem::Step(double dt) {
    size_t frames = m_backend->FramesWanted(dt);
    AudioEngine& engine = AudioEngine::Get();
    if (!m_backend->WantsSamples()) {
        engine.Render(nullptr, frames);
        return;
    }
    AudioClip::DecodeAheadAll(DECODE_AHEAD_FRAMES);
    while (frames > 0) {
        const size_t n = std::min(frames, BLOCK_FRAMES);
        m_buffer.resize(n * AudioEngine::OUTPUT_CHANNELS);
        engine.Render(m_buffer.data(), n);
        m_backend->Submit(m_buffer.data(), n);
        frames -= n;
    }
}

} // namespace engine
