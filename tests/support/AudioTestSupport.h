#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MemoryAudioSink.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/HeadlessWorld.h"

namespace audiotest {

/// A clip holding one constant value: mixed, it shows the gain applied to it exactly.
inline std::shared_ptr<engine::AudioClip> ConstClip(float value, size_t frames, int rate = 44100) {
    return std::make_shared<engine::AudioClip>("const", rate, 1, std::vector<float>(frames, value));
}

/// Master, Music and SFX (both under Master) with the four settings snapshots; levels are
/// chosen so every product is distinct.
inline std::unique_ptr<engine::AudioMixer> MakeMixer() {
    auto mixer = std::make_unique<engine::AudioMixer>();
    mixer->Setup({{"Master", ""}, {"Music", "Master"}, {"SFX", "Master"}}, {{"All", {0.8f, 0.5f, 1.0f}},
                                                                            {"None", {0.8f, 0.0f, 0.0f}},
                                                                            {"Music", {0.8f, 0.5f, 0.0f}},
                                                                            {"SFX", {0.8f, 0.0f, 1.0f}}});
    return mixer;
}

/// Little-endian RIFF/WAVE bytes with a plain format chunk.
inline std::vector<uint8_t> WavBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                     const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    b.reserve(44 + data.size());
    // clang-format off
    auto u16 = [&](uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
    // clang-format on
    tag("RIFF");
    u32(static_cast<uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(static_cast<uint32_t>(data.size()));
    for (uint8_t v : data) b.push_back(v);
    return b;
}

/// A headless world whose mixed output is kept: every frame mixes exactly the frame time's
/// worth of samples into the sink.
class CapturedAudio : public ::testing::Test {
protected:
    CapturedAudio() : m_world(1.0f / 100.0f) {
        engine::AudioEngine::Get().Reset();
        auto sink = std::make_unique<engine::MemoryAudioSink>();
        m_sink = sink.get();
        m_system = std::make_unique<engine::AudioSystem>(std::move(sink));
        engine::Runtime::Get().AddSubsystem(m_system.get());
    }
    ~CapturedAudio() override {
        engine::Runtime::Get().Clear();
        engine::Runtime::Get().RemoveSubsystem(m_system.get());
        engine::AudioEngine::Get().Reset();
    }

    /// Left channel of output frame i.
    float Left(size_t i) const { return m_sink->samples()[i * 2]; }
    /// Mixes `frames` more frames straight from the engine (outside the frame loop).
    std::vector<float> Render(size_t frames) {
        std::vector<float> out(frames * 2);
        engine::AudioEngine::Get().Render(out.data(), frames);
        return out;
    }

    haul::test::HeadlessWorld m_world;
    engine::MemoryAudioSink* m_sink = nullptr;
    std::unique_ptr<engine::AudioSystem> m_system;
};

} // namespace audiotest
