// Sounds played from Ogg Vorbis: the shipped files against the WAV they were encoded from, the
// mixer waiting (never decoding) for a clip decoded ahead of need, and files that arrive late.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LateFiles.h"
#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"
#include "engine/runtime/Log.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/ContentRoot.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioEngine;

namespace audiotest {
namespace {

const fs::path SOUNDS = fs::path(HAUL_ASSETS_DIR) / "sounds";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string and no
// error, so a caller has to test for that.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sums in double so that long clips lose little precision. The divisor is at least 1, so an empty
// clip gives 0 and not a division by zero.
double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, s.size())));
}

TEST(ShippedOggTest, EachDecodesToItsWavsLengthAndLevelAndLoopsJoinWithoutAClick) {
    // Every Ogg the build wrote; these loop while they play.
    const std::set<std::string> loops = {"MusicMain",  "MusicMenu",  "MusicDust", "MusicFrost",
                                         "MusicNight", "EngineLoop", "Screech"};
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(SOUNDS))
        if (e.path().extension() == ".ogg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    // The listed loops must be on disk, or the seam check for them would be skipped unnoticed.
    for (const std::string& n : loops)
        ASSERT_TRUE(std::count(names.begin(), names.end(), n)) << n << ".ogg (written by the build)";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path ogg = SOUNDS / (name + ".ogg");
        const std::string bytes = ReadBytes(ogg);
        ASSERT_FALSE(bytes.empty()) << ogg << " (written by the build)";
        auto decoded = engine::OggReader::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), ogg.string(), name);
        auto wav = engine::WavReader::ReadFile((SOUNDS / (name + ".wav")).string(), name);
        const std::vector<float>& d = decoded->data();
        const std::vector<float>& w = wav->data();
        // Channels and length are asserted, not just expected, because the seam check indexes both
        // buffers with one n.
        ASSERT_EQ(decoded->channels(), wav->channels());
        EXPECT_EQ(decoded->frequency(), wav->frequency());
        // The encoder's padding is not part of the clip: a loop's length is its period.
        ASSERT_EQ(decoded->samples(), wav->samples());
        // One dB either way allows a level ratio of about 0.89 to 1.12.
        EXPECT_NEAR(20.0 * std::log10(Rms(d) / Rms(w)), 0.0, 1.0) << "level in dB against the WAV";
        if (loops.count(name) == 0) continue;
        // Across the seam the decoded loop steps as the WAV does, and no more than it steps
        // anywhere inside: a click would be a jump far above both.
        const size_t n = d.size();
        const float seam = std::fabs(d[n - 1] - d[0]);
        float inside = 0.0f;
        for (size_t i = 1; i < n; ++i) inside = std::max(inside, std::fabs(d[i] - d[i - 1]));
        EXPECT_NEAR(seam, std::fabs(w[n - 1] - w[0]), 0.02f);
        EXPECT_LE(seam, inside);
    }
}

// Starts voices directly on the engine, without an AudioSource. The clip cache and LateFiles are
// shared state, so they are cleared both before and after each test; a clip cached under the same
// name could otherwise stand in for the files a test has written.
class OggClipTest : public CapturedAudio {
protected:
    OggClipTest() {
        AudioClip::ClearCache();
        engine::LateFiles::Clear();
        m_ogg = ReadBytes(SOUNDS / "EngineLoop.ogg");
    }
    ~OggClipTest() override {
        AudioClip::ClearCache();
        engine::LateFiles::Clear();
    }
    AudioEngine::VoiceId Play(std::shared_ptr<AudioClip> clip) {
        AudioEngine::VoiceDesc desc;
        desc.clip = std::move(clip);
        return AudioEngine::Get().Start(desc);
    }
    static bool Silent(const std::vector<float>& out) {
        return std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; });
    }
    haul::test::ContentRoot m_content;
    std::string m_ogg;
};

TEST_F(OggClipTest, TheMixerHoldsAVoiceSilentUntilItsClipIsDecodedAheadThenPlaysItFromTheStart) {
    m_content.Write("sounds/Engine.ogg", m_ogg);
    // As long as a WAV but filled with zero bytes, so it has no valid header: if Load chose it
    // over the Ogg, the test would fail.
    m_content.Write("sounds/Engine.wav", std::string(WavBytes(1, 1, 44100, 16, {0, 0}).size(), '\0'));
    auto clip = AudioClip::Load("sounds/Engine"); // the Ogg beside a WAV of the same name
    ASSERT_EQ(clip->samples(), 44100u) << "the length is known before any decoding";
    EXPECT_FALSE(clip->ready());
    const auto voice = Play(clip);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(Silent(Render(2048))) << "waits, never decodes";
    EXPECT_FALSE(clip->ready());
    EXPECT_TRUE(AudioEngine::Get().IsActive(voice));
    // The two slices add up to 50,000, which covers the clip's 44,100 samples; the first alone
    // does not.
    AudioClip::DecodeAheadAll(20000);
    EXPECT_FALSE(clip->ready()) << "a slice at a time";
    AudioClip::DecodeAheadAll(30000);
    ASSERT_TRUE(clip->ready());
    // The 2,048 silent frames must not use up the clip, so output frame 0 has to be clip frame 0.
    const auto out = Render(300);
    for (size_t i = 0; i < 300; ++i) ASSERT_FLOAT_EQ(out[i * 2], clip->data()[i]) << "frame " << i;
}

TEST_F(OggClipTest, AFileExtensionNamesTheFileAndABadOggIsAnErrorNamingIt) {
    m_content.Write("sounds/Both.ogg", m_ogg);
    // 48 is the 44-byte WAV header plus two 16-bit samples, and has to follow any change to the
    // sample bytes. The temporary from WavBytes lives until the end of this statement, so the
    // pointer stays valid while the string copies from it.
    m_content.Write("sounds/Both.wav",
                    std::string(reinterpret_cast<const char*>(WavBytes(1, 1, 8000, 16, {0, 1, 0, 2}).data()), 48));
    m_content.Write("sounds/Bad.ogg", "OggS but not a stream");
    EXPECT_EQ(AudioClip::Load("sounds/Both")->samples(), 44100u);
    EXPECT_EQ(AudioClip::Load("sounds/Both.wav")->samples(), 2u);
    EXPECT_EQ(AudioClip::Load("sounds/Both.ogg")->frequency(), 44100);
    // Bad has the Ogg signature but no stream behind it, and Gone was never written.
    for (const char* bad : {"sounds/Bad", "sounds/Gone"}) {
        SCOPED_TRACE(bad);
        try {
            AudioClip::Load(bad);
            ADD_FAILURE() << "loaded";
        } catch (const engine::AudioClipError& e) {
            // substr(7) cuts off "sounds/", which leaves the bare clip name to look for.
            EXPECT_NE(e.file().find(std::string(bad).substr(7)), std::string::npos) << e.what();
        }
    }
}

// Takes a waiting voice through four ways a wait can end. The clip becomes ready in each: with the
// file's sound if it came, and with zero samples if it did not, which ends the voice.
TEST_F(OggClipTest, AVoiceWaitsForALateFileAndEveryWaitEnds) {
    enum class End { ARRIVES, ARRIVES_AS_WAV, FETCH_OVER, TIME_UP };
    const std::vector<uint8_t> wav =
        WavBytes(1, 1, 44100, 16, {0xE8, 0x03, 0xD0, 0x07, 0xB8, 0x0B}); // 1000, 2000, 3000
    for (End end : {End::ARRIVES, End::ARRIVES_AS_WAV, End::FETCH_OVER, End::TIME_UP}) {
        SCOPED_TRACE(static_cast<int>(end));
        AudioClip::ClearCache();
        // The round in which the Ogg arrives ends with its voice still playing, which would sound
        // into the silence check of the next.
        AudioEngine::Get().Reset();
        engine::LateFiles::Clear();
        const bool asWav = end == End::ARRIVES_AS_WAV;
        const fs::path file = m_content.path() / "sounds" / (asWav ? "Late.wav" : "Late.ogg");
        for (const char* f : {"Late.wav", "Late.ogg"}) fs::remove(m_content.path() / "sounds" / f);
        // 60 s is far longer than a round takes, so outside the TIME_UP round the time limit is
        // not what ends the wait.
        engine::LateFiles::Expect({file.string()}, end == End::TIME_UP ? 0.05 : 60.0);
        auto clip = AudioClip::Load("sounds/Late");
        EXPECT_TRUE(clip->awaiting());
        const auto voice = Play(clip);
        ASSERT_NE(voice, 0u) << "the voice waits with its clip";
        // The budget of 1,048,576 is well above the clip's length, so it is the absent file and
        // not the slice size that keeps the voice waiting.
        AudioClip::DecodeAheadAll(1u << 20);
        EXPECT_TRUE(Silent(Render(512)));
        EXPECT_TRUE(AudioEngine::Get().IsActive(voice));
        if (end == End::ARRIVES) m_content.Write("sounds/Late.ogg", m_ogg);
        if (asWav) m_content.Write("sounds/Late.wav", std::string(wav.begin(), wav.end()));
        if (end == End::FETCH_OVER) engine::LateFiles::Settle();
        // 80 ms outlasts the 50 ms limit given to Expect in this round.
        if (end == End::TIME_UP) std::this_thread::sleep_for(std::chrono::milliseconds(80));
        AudioClip::DecodeAheadAll(1u << 20);
        ASSERT_TRUE(clip->ready());
        const auto out = Render(512);
        if (end == End::ARRIVES) {
            EXPECT_EQ(clip->samples(), 44100u);
            EXPECT_FALSE(Silent(out));
            EXPECT_TRUE(AudioEngine::Get().IsActive(voice));
        } else if (asWav) {
            EXPECT_EQ(clip->samples(), 3u);
            // out[2] is the left sample of frame 1, so it holds the second value, 2000; the frames
            // spent waiting did not advance the clip.
            EXPECT_FLOAT_EQ(out[2], 2000.0f / 32768.0f);
        } else {
            EXPECT_EQ(clip->samples(), 0u);
            EXPECT_FALSE(AudioEngine::Get().IsActive(voice)) << "a file that never comes ends the voice";
        }
    }
}

} // namespace
} // namespace audiotest
