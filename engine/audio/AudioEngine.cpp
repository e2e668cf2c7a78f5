#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioEngine& AudioEngine::Get() {
    static AudioEngine s_engine;
    return s_engine;
}

AudioEngine::VoiceId AudioEngine::Start(VoiceDesc desc) {
    // A clip still waiting for its file has no length yet: its voice waits with it.
    if (!desc.clip || (desc.clip->samples() == 0 && !desc.clip->awaiting())) return 0;
    // Stopped voices are normally dropped after mixing; without a back end nothing mixes.
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.finished; }),
                   m_voices.end());
    Voice v;
    v.id = m_nextId++;
    v.clip = std::move(desc.clip);
    v.source = std::move(desc.source);
    v.volume = desc.volume;
    v.loop = desc.loop;
    v.delay = desc.delayFrames;
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

AudioEngine::Voice* AudioEngine::Find(VoiceId id) {
    for (Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioEngine::Voice* AudioEngine::Find(VoiceId id) const {
    for (const Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioEngine::Stop(VoiceId id) {
    if (Voice* v = Find(id)) v->finished = true;
}

void AudioEngine::StopSource(const AudioSourceState* source) {
    if (!source) return;
    for (Voice& v : m_voices)
        if (v.source.get() == source) v.finished = true;
}

bool AudioEngine::IsActive(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !v->finished;
}

void AudioEngine::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->loop = loop;
}

// The position counts clip frames, not output frames: 22050 in a 44100 Hz clip is 0.5 seconds,
// whatever the pitch. Finished and unknown voices give 0.
float AudioEngine::Time(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v || v->finished) return 0.0f;
    return static_cast<float>(v->position / v->clip->frequency());
}

void AudioEngine::Mix(Voice& v, float* stereo, size_t frames) {
    const AudioSourceState* s = v.source.get();
    if (s && s->paused) return;
    size_t i = 0;
    if (v.delay > 0) {
        const uint64_t wait = std::min<uint64_t>(v.delay, frames);
        v.delay -= wait;
        i = static_cast<size_t>(wait);
    }
    const AudioClip& clip = *v.clip;
    if (!clip.ready()) {
        // Still being decoded ahead (or its file is on its way): the voice waits where it is,
        // silent; without output only its length matters, once that is known.
        clip.Want();
        if (stereo || clip.samples() == 0) return;
    }
    if (clip.samples() == 0) { // its file never came
        v.finished = true;
        return;
    }
    const double length = static_cast<double>(clip.samples());
    const float pitch = s ? s->pitch : 1.0f;
    const double step = pitch > 0.0f ? static_cast<double>(clip.frequency()) / OUTPUT_RATE * pitch : 0.0;
    float gain = v.volume;
    if (s) {
        gain *= s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        if (s->group) gain *= s->group->EffectiveVolume();
    }
    if (!stereo) {
        // Nothing to hear: move the position on in one go.
        v.position += step * static_cast<double>(frames - i);
        if (v.position >= length) {
            if (v.loop)
                v.position = std::fmod(v.position, length);
            else
                v.finished = true;
        }
        return;
    }
    ClipMeter* meter = m_metering ? &m_clipMeters[clip.name()] : nullptr;
    for (; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.finished = true;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
        if (meter) ++meter->frames;
        const size_t a = static_cast<size_t>(v.position);
        const size_t b = a + 1 < clip.samples() ? a + 1 : (v.loop ? 0 : a);
        const float t = static_cast<float>(v.position - static_cast<double>(a));
        if (gain != 0.0f) {
            for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
                const float x = clip.Sample(a, c) + (clip.Sample(b, c) - clip.Sample(a, c)) * t;
                stereo[i * OUTPUT_CHANNELS + c] += x * gain;
                if (meter) {
                    meter->peak = std::max(meter->peak, std::fabs(x * gain));
                    meter->sumSquares += static_cast<double>(x * gain) * (x * gain);
                }
            }
        }
        if (step == 0.0) return; // held in place: nothing more to mix from it this block
        v.position += step;
    }
}

void AudioEngine::Render(float* stereo, size_t frames) {
    if (stereo) std::fill(stereo, stereo + frames * OUTPUT_CHANNELS, 0.0f);
    // Snapshot transitions move between short chunks, so a fade is smooth within one block.
    constexpr size_t CHUNK = 64;
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(CHUNK, frames - done);
        for (Voice& v : m_voices)
            if (!v.finished) Mix(v, stereo ? stereo + done * OUTPUT_CHANNELS : nullptr, n);
        for (AudioMixer* m : m_mixers) m->Advance(n);
        done += n;
        // Without output nothing depends on the chunking: advance the rest in one step.
        if (!stereo && done < frames) {
            for (Voice& v : m_voices)
                if (!v.finished) Mix(v, nullptr, frames - done);
            for (AudioMixer* m : m_mixers) m->Advance(frames - done);
            done = frames;
        }
    }
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.finished; }),
                   m_voices.end());
    // Stings, thuds and bangs together can sum past full scale: the limiter keeps them from
    // clipping.
    if (stereo) m_limiter.Process(stereo, frames);
    m_rendered += frames;
}

// Switching either way discards the levels gathered so far.
void AudioEngine::SetClipMetering(bool on) {
    m_metering = on;
    m_clipMeters.clear();
}

AudioEngine::ClipMeter AudioEngine::ClipLevel(const std::string& name) const {
    auto it = m_clipMeters.find(name);
    return it == m_clipMeters.end() ? ClipMeter{} : it->second;
}

void AudioEngine::AddMixer(AudioMixer* mixer) {
    // A mixer listed twice would advance twice per chunk and fade too fast.
    if (std::find(m_mixers.begin(), m_mixers.end(), mixer) == m_mixers.end()) m_mixers.push_back(mixer);
}

void AudioEngine::RemoveMixer(AudioMixer* mixer) {
    m_mixers.erase(std::remove(m_mixers.begin(), m_mixers.end(), mixer), m_mixers.end());
    // Sources routed to a group of a mixer that goes away play on straight to the output.
    for (auto& weak : m_sources)
        if (auto s = weak.lock(); s && s->group && s->group->audioMixer() == mixer) s->group = nullptr;
}

void AudioEngine::TrackSource(const std::shared_ptr<AudioSourceState>& source) {
    // The list holds weak references; pruning dead ones here keeps it from growing with every
    // source ever made.
    m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(), [](const auto& w) { return w.expired(); }),
                    m_sources.end());
    m_sources.push_back(source);
}

void AudioEngine::Reset() {
    m_voices.clear();
    m_rendered = 0;
    m_limiter.Reset();
}

} // namespace engine
