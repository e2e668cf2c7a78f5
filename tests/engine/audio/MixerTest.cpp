/*
 * Renders known clips through AudioEngine and compares the samples with values worked out by hand,
 * which pins mixing levels, timing and the end of voices to frames. Tests start sources or voices,
 * pull output with Render or let the simulated world run, and read interleaved stereo, where frame
 * i has its left sample at index i * 2. Constant clips serve where level or length matters,
 * because each played frame then has the same known value. OutputLimiter is also driven alone, and
 * the content check sets up mixers without playing anything.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OutputLimiter.h"
#include "engine/scene/GameObject.h"
#include "tests/support/AudioTestSupport.h"

using engine::AudioEngine;
using engine::AudioSource;
using engine::GameObject;

namespace audiotest {
namespace {

class MixerTest : public CapturedAudio {
protected:
    AudioSource* Source(const std::string& group) {
        AudioSource* s = GameObject::Create("Source " + group)->AddComponent<AudioSource>();
        s->SetOutputAudioMixerGroup(m_mixer->FindGroup(group));
        return s;
    }
    // Built anew for each test, so a snapshot chosen in one does not reach the next. Tests that
    // choose none rely on the levels of All: a 0.5 clip through SFX comes out as 0.5 * 1 * 0.8 =
    // 0.4.
    std::unique_ptr<engine::AudioMixer> m_mixer = MakeMixer();
};

TEST_F(MixerTest, SnapshotsSetGroupLevelsThroughTheParentGroup) {
    // Output of a constant 0.5 clip: its group's level x Master's (0.8) x the source volume.
    struct Case {
        const char* snapshot;
        float music, sfx;
    } cases[] = {{"All", 0.5f * 0.5f * 0.8f, 0.5f * 0.8f},
                 {"None", 0.0f, 0.0f},
                 {"Music", 0.5f * 0.5f * 0.8f, 0.0f},
                 {"SFX", 0.0f, 0.5f * 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot);
        m_mixer->FindSnapshot(c.snapshot)->TransitionTo(0.0f);
        for (auto [group, expected] : {std::pair{"Music", c.music}, std::pair{"SFX", c.sfx}}) {
            SCOPED_TRACE(group);
            AudioSource* s = Source(group);
            s->SetClip(ConstClip(0.5f, 1000));
            s->Play();
            auto out = Render(100);
            EXPECT_NEAR(out[0], expected, 1e-6f);
            EXPECT_NEAR(out[1], expected, 1e-6f); // mono reaches both sides
            // Without this the voice would have 900 frames left and add to the next group's
            // output.
            s->Stop();
        }
    }
}

TEST_F(MixerTest, VoicesSumScaledByVolumeAndTheMixIsLimited) {
    m_mixer->FindSnapshot("All")->TransitionTo(0.0f);
    AudioSource* a = Source("SFX");
    a->SetClip(ConstClip(0.5f, 1000));
    a->SetVolume(0.5f);
    a->Play();
    AudioSource* b = Source("SFX");
    b->SetClip(ConstClip(0.25f, 1000));
    b->Play();
    b->PlayOneShot(ConstClip(1.0f, 1000), 0.5f); // one-shots take the source's volume too
    // a gives 0.25, b 0.25 and the one-shot 0.5, which sum to 1.0 and leave Master as 0.8. The
    // one-shot sounds along with b's clip and does not replace it.
    EXPECT_NEAR(Render(1)[0], (0.5f * 0.5f + 0.25f + 0.5f) * 0.8f, 1e-6f);
    a->SetVolume(3.0f); // clamped to 1
    a->SetClip(ConstClip(1.0f, 1000));
    // Replaces a's earlier voice, which is why the sum below has one term for a. b and its
    // one-shot have used one of their 1,000 frames and still sound.
    a->Play();
    // 0.8 + 0.2 + 0.4 is held at the limiter's ceiling, not clipped at full scale.
    EXPECT_FLOAT_EQ(Render(1)[0], engine::OutputLimiter::CEILING);
}

TEST(OutputLimiter, HoldsPeaksUnderTheCeilingAndLetsQuietSoundThroughUnchanged) {
    constexpr int RATE = 44100;
    engine::OutputLimiter limiter(RATE);
    // A quiet bed (0.3) with a loud burst on top (sum 1.6) for 0.1 s, then the bed alone again.
    std::vector<float> out(static_cast<size_t>(RATE) * 2 * 2);
    // i counts stereo frames: 88,200 in all, with the burst in 22,050 to 26,459. The right side is
    // the left one negated, so the limiter has to judge size and not sign.
    for (size_t i = 0; i < out.size() / 2; ++i) {
        const bool burst = i >= RATE / 2 && i < RATE / 2 + RATE / 10;
        const float v = 0.3f * std::sin(0.05f * static_cast<float>(i)) + (burst ? 1.3f : 0.0f);
        out[i * 2] = v;
        out[i * 2 + 1] = -v;
    }
    const std::vector<float> in = out;
    limiter.Process(out.data(), out.size() / 2);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, engine::OutputLimiter::CEILING);
    // Exact equality also rules out a gain that drops ahead of the burst and an output that is
    // delayed.
    for (size_t i = 0; i < static_cast<size_t>(RATE / 2) * 2; ++i)
        ASSERT_EQ(out[i], in[i]) << "before the burst nothing is touched, sample " << i;
    // A second after the burst the bed plays at its own level again (within 1 %).
    const size_t later = static_cast<size_t>(RATE) * 3 / 2 * 2;
    for (size_t i = later; i < out.size(); ++i) ASSERT_NEAR(out[i], in[i], 0.01f * 0.3f) << i;
    // A stuck NaN in the mix is dropped for that frame and does not poison the gain.
    std::vector<float> nan = {std::nanf(""), 0.5f, 0.5f, 0.5f};
    // The same limiter goes on, so a NaN taken into its gain would show in the second frame, where
    // EXPECT_NEAR fails on NaN.
    limiter.Process(nan.data(), 2);
    EXPECT_EQ(nan[0], 0.0f);
    EXPECT_NEAR(nan[2], 0.5f, 0.01f);
}

TEST_F(MixerTest, DelayedStartWaitsExactlyThatManyOutputSamples) {
    AudioSource* s = Source("SFX");
    s->SetClip(ConstClip(0.5f, 5000));
    s->Play(1234);
    EXPECT_TRUE(s->isPlaying()); // waiting counts as playing
    auto out = Render(3000);
    EXPECT_EQ(out[1233 * 2], 0.0f);
    EXPECT_GT(out[1234 * 2], 0.0f);
    s->PlayDelayed(0.5f); // seconds at 44,100 samples each
    // Each Render fills its own buffer from 0, so the delay counts from the PlayDelayed call: 0.5
    // * 44,100 = 22,050 silent frames.
    out = Render(30000);
    EXPECT_EQ(out[22049 * 2], 0.0f);
    EXPECT_GT(out[22050 * 2], 0.0f);
}

TEST_F(MixerTest, PitchAndClipRateSetHowLongAClipPlays) {
    // Frames of output that a clip of 4,410 frames fills.
    struct Case {
        float pitch;
        int rate;
        size_t frames;
    } cases[] = {{1.0f, 44100, 4410}, {2.0f, 44100, 2205}, {0.5f, 44100, 8820}, {1.0f, 22050, 8820}};
    // The length is 4,410 * (44,100 / rate) / pitch, so half the pitch and half the rate both give
    // 8,820. The 20,000 rendered frames cover each case, so one source has ended before the next
    // starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.rate);
        AudioSource* s = Source("SFX");
        s->SetClip(ConstClip(0.5f, 4410, c.rate));
        s->SetPitch(c.pitch);
        s->Play();
        auto out = Render(20000);
        size_t heard = 0;
        for (size_t i = 0; i < 20000; ++i) heard += out[i * 2] != 0.0f;
        EXPECT_EQ(heard, c.frames);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(MixerTest, PitchResamplesTheWaveform) {
    // A 441 Hz sine has 100 frames per cycle; at pitch 2 the output repeats every 50 frames.
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(2.0 * M_PI * 441.0 * i / 44100.0);
    AudioSource* s = Source("SFX");
    s->SetClip(std::make_shared<engine::AudioClip>("sine", 44100, 1, sine));
    s->SetPitch(2.0f);
    s->Play();
    auto out = Render(1000);
    const float g = 0.8f; // the SFX path under All
    for (size_t i : {10u, 100u, 333u}) EXPECT_NEAR(out[i * 2], out[(i + 50) * 2], 1e-4f) << i;
    // At pitch 2, output frame 25 reads clip frame 50, half a cycle in, where the sine crosses
    // zero. At pitch 1 the same frame would be at its peak of 0.8.
    EXPECT_NEAR(out[25 * 2], g * std::sin(2.0 * M_PI * 441.0 * 50 / 44100.0), 1e-4f);
}

TEST_F(MixerTest, LoopsWrapUntilLoopingIsSwitchedOff) {
    AudioSource* s = Source("SFX");
    s->SetClip(ConstClip(0.5f, 1000));
    s->SetLoop(true);
    s->Play();
    auto out = Render(5000);
    EXPECT_GT(out[4999 * 2], 0.0f);
    EXPECT_TRUE(s->isPlaying());
    s->SetLoop(false); // the current pass plays out
    // One pass is 1,000 frames, so this covers whatever is left of the current one.
    Render(1000);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, TimedSnapshotTransitionRampsInOutputSamples) {
    AudioSource* s = Source("SFX");
    s->SetClip(ConstClip(0.5f, 100000));
    s->Play();
    m_mixer->FindSnapshot("None")->TransitionTo(0.1f); // 4,410 samples
    auto out = Render(4410);
    // The level falls from 0.4 by about 0.00009 a sample, so the first one is still within 0.001;
    // after 2,205 of 4,410 samples half is left.
    EXPECT_NEAR(out[0], 0.4f, 0.001f);
    EXPECT_NEAR(out[2205 * 2], 0.2f, 0.01f);
    EXPECT_NEAR(Render(1)[0], 0.0f, 1e-6f);
    EXPECT_EQ(m_mixer->currentSnapshot()->name(), "None");
}

TEST_F(MixerTest, PauseHoldsThePositionAndStopEndsOneShotsToo) {
    AudioSource* s = Source("SFX");
    s->SetClip(ConstClip(0.5f, 2000));
    s->Play();
    Render(500);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Render(10000)[0], 0.0f);
    s->UnPause();
    // 500 of the 2,000 frames were played before the pause, so 1,499 more leave exactly one and
    // the source still counts as playing. Had the 10,000 paused frames counted, it would have
    // ended.
    Render(1499);
    EXPECT_TRUE(s->isPlaying());
    Render(2);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(ConstClip(0.5f, 2000));
    s->Stop();
    EXPECT_EQ(Render(1)[0], 0.0f);
}

TEST_F(MixerTest, ClipAtPointPlaysOutsideEveryGroup) {
    m_mixer->FindSnapshot("None")->TransitionTo(0.0f);
    AudioSource::PlayClipAtPoint(ConstClip(0.5f, 100), glm::vec3(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
}

TEST_F(MixerTest, GameTimeAdvancesPlaybackWithoutADevice) {
    // The frame loop mixes 441 samples per 10 ms frame into the sink: a one-second clip ends
    // after one second of game time, whatever the wall clock did.
    AudioSource* s = Source("SFX");
    s->SetClip(ConstClip(0.5f, 44100));
    s->Play();
    m_world.Simulate(0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(m_sink->frames(), 22050u);
    // Brings game time to 1.01 s, just past the end of the clip. The count below then shows that
    // its 44,100 frames all reached the sink.
    m_world.Simulate(0.51f);
    EXPECT_FALSE(s->isPlaying());
    size_t heard = 0;
    for (size_t i = 0; i < m_sink->frames(); ++i) heard += Left(i) != 0.0f;
    EXPECT_EQ(heard, 44100u);
}

TEST_F(MixerTest, ClipMetersShowWhatEachClipPutIntoTheOutput) {
    auto& engine = engine::AudioEngine::Get();
    // Metering is a setting of the shared engine, so the test switches it off again at its end.
    engine.SetClipMetering(true);
    auto mixer = MakeMixer();
    auto music = std::make_shared<engine::AudioSourceState>();
    music->group = &mixer->groups()[1];
    auto loud = std::make_shared<engine::AudioClip>("Loud", 44100, 1, std::vector<float>(441, 0.5f));
    auto tune = std::make_shared<engine::AudioClip>("Tune", 44100, 1, std::vector<float>(882, 0.4f));
    // Without a source state the clip passes through no group: 0.5 * 0.5 = 0.25. The level is
    // constant, so RMS and peak are equal.
    engine.Start({loud, nullptr, 0.5f});
    engine.Start({tune, music});
    Render(1000);
    const auto l = engine.ClipLevel("Loud");
    EXPECT_NEAR(l.peak, 0.25f, 1e-6f);
    EXPECT_NEAR(l.Rms(), 0.25f, 1e-5f);
    EXPECT_EQ(l.frames, 441u) << "only while it played";
    EXPECT_NEAR(engine.ClipLevel("Tune").peak, 0.4f * 0.8f * 0.5f, 1e-6f) << "after its group and the master";
    // A silenced group: the clip keeps playing (its frames count) but adds nothing.
    mixer->FindSnapshot("None")->TransitionTo(0.0f);
    // Drops the peak of 0.16 from the first run, which would otherwise hide the silence. Tune is
    // started again because its 882 frames ended within the first 1,000.
    engine.ClearClipMeters();
    engine.Start({tune, music});
    Render(500);
    EXPECT_EQ(engine.ClipLevel("Tune").peak, 0.0f);
    EXPECT_GT(engine.ClipLevel("Tune").frames, 0u);
    EXPECT_EQ(engine.ClipLevel("Missing").frames, 0u);
    engine.SetClipMetering(false);
}

// Each row breaks one rule of Setup: at least one group, parents that exist, unique group names,
// one volume per group, no negative volume. The error must point at the entry that breaks it.
TEST_F(MixerTest, MixerChecksItsContent) {
    struct Case {
        std::vector<engine::AudioMixerGroup> groups;
        std::vector<engine::AudioMixerSnapshot> snapshots;
        const char* where;
    } cases[] = {
        {{}, {}, "fields.m_groups"},
        {{{"Master", ""}, {"Music", "Nowhere"}}, {}, "fields.m_groups[1].m_parent"},
        {{{"Master", ""}, {"Master", ""}}, {}, "fields.m_groups[1].m_name"},
        {{{"Master", ""}}, {{"All", {1.0f, 1.0f}}}, "fields.m_snapshots[0].m_volumes"},
        {{{"Master", ""}}, {{"All", {-1.0f}}}, "fields.m_snapshots[0].m_volumes[0]"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.where);
        engine::AudioMixer m;
        try {
            m.Setup(c.groups, c.snapshots);
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.where);
        }
    }
}

} // namespace
} // namespace audiotest
