/*
 * Checks WAV decoding from raw bytes up to clips named in content. The reader tests build files in
 * memory and check the decoded values, the error for each kind of bad file, and the result for cut
 * or damaged bytes. The content tests write files under a content root of their own and load them
 * by name, directly or through a sound list; loaded clips are shared, and their samples are read
 * on first use. The last test loads the shipped mixer and sound list and measures the clips.
 */
#include <cstring>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/audio/WavReader.h"
#include "kit/audio/AudioSoundList.h"
#include "kit/audio/RegisterAudioKitTypes.h"
#include "engine/RegisterEngineTypes.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/ContentRoot.h"

using engine::AudioClipError;
using engine::WavReader;

namespace audiotest {
namespace {

// Puts the low byte first, as WAV stores samples. The cast to uint16_t makes the shift work on the
// bit pattern: -8192 is 0xE000 and gives 0x00, 0xE0.
std::vector<uint8_t> Le16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> b;
    for (int16_t s : v) {
        b.push_back(static_cast<uint8_t>(s & 0xFF));
        b.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
    }
    return b;
}

TEST(WavReaderTest, DecodesEachSampleFormatToTheSameValues) {
    std::vector<uint8_t> f32(8);
    const float fv[2] = {0.5f, -0.25f};
    std::memcpy(f32.data(), fv, 8);
    // Each format has its own full scale: 16384 / 32768, (192 - 128) / 128 and 0x400000 / 0x800000
    // all give 0.5. Eight-bit samples are unsigned around 128, so 96 gives -0.25, and 0xE00000 is
    // -0x200000 in 24 bits, again -0.25.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels;
    } cases[] = {
        {"pcm16 mono", WavBytes(1, 1, 22050, 16, Le16({16384, -8192})), 1},
        {"pcm8 mono", WavBytes(1, 1, 22050, 8, {192, 96}), 1},
        {"pcm24 mono", WavBytes(1, 1, 22050, 24, {0, 0, 0x40, 0, 0, 0xE0}), 1},
        {"float stereo", WavBytes(3, 2, 22050, 32, f32), 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = WavReader::Decode(c.bytes, "test.wav", "test");
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->channels(), c.channels);
        ASSERT_EQ(clip->data().size(), 2u);
        EXPECT_NEAR(clip->data()[0], 0.5f, 1e-6f);
        EXPECT_NEAR(clip->data()[1], -0.25f, 1e-6f);
        // Two values are two mono frames but a single stereo frame, so the stereo clip is half as
        // long.
        EXPECT_NEAR(clip->length(), 2.0f / c.channels / 22050.0f, 1e-9f);
    }
}

TEST(WavReaderTest, BadFilesAreErrorsNamingTheFileAndTheFault) {
    std::vector<uint8_t> good = WavBytes(1, 1, 44100, 16, Le16({1, 2, 3}));
    // The format chunk starts at byte 12 and takes 24 bytes, 8 of them its header. Thirty bytes
    // cut it short; 36 keep it whole but end before the data chunk.
    std::vector<uint8_t> truncatedFormat(good.begin(), good.begin() + 30);
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> badAlign = good;
    // Byte 32 is the low byte of the block size, which is 2 for one 16-bit channel, so 3
    // contradicts the other fields.
    badAlign[32] = 3;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {"empty", {}, "not a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV file"},
        {"truncated format", truncatedFormat, "format chunk at byte 12 is truncated"},
        {"no data", noData, "no data chunk"},
        {"adpcm", WavBytes(2, 1, 44100, 4, {0, 0}), "unsupported sample format 2"},
        {"three channels", WavBytes(1, 3, 44100, 16, Le16({0, 0, 0})), "unsupported channel count 3"},
        {"12-bit", WavBytes(1, 1, 44100, 12, {0, 0}), "unsupported 12-bit samples"},
        {"zero rate", WavBytes(1, 1, 0, 16, {0, 0}), "implausible sample rate 0"},
        {"block align", badAlign, "block size does not match"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WavReader::Decode(c.bytes, "sounds/Bad.wav", "Bad");
            ADD_FAILURE() << "accepted";
        } catch (const AudioClipError& e) {
            EXPECT_EQ(e.file(), "sounds/Bad.wav");
            EXPECT_NE(std::string(e.what()).find("sounds/Bad.wav: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(WavReaderTest, ADataChunkLongerThanTheFileKeepsWhatIsThere) {
    std::vector<uint8_t> bytes = WavBytes(1, 1, 44100, 16, Le16({100, 200, 300, 400}));
    // Four samples take 8 bytes and 5 are left: two whole samples, and one odd byte that is
    // dropped.
    bytes.resize(bytes.size() - 3); // the writer stopped mid-sample
    auto clip = WavReader::Decode(bytes, "cut.wav", "cut");
    EXPECT_EQ(clip->samples(), 2u);
}

TEST(WavReaderTest, CorruptedAndCutFilesNeverReadPastTheirBytes) {
    // Deterministic damage to a valid stereo file: overwritten bytes anywhere (sizes, format
    // fields, samples) and cuts at every length. Each must decode or throw AudioClipError.
    std::vector<uint8_t> good = WavBytes(1, 2, 44100, 16, Le16({1, -1, 300, -300, 32767, -32768}));
    // The fixed seed gives the same damage on each run, so a failing round can be found again by
    // its number.
    uint64_t state = 12345;
    auto next = [&] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        if (round < static_cast<int>(good.size())) {
            bytes.resize(static_cast<size_t>(round));
        } else {
            // Round 0 empties the file but takes the other branch, so the remainder here is never
            // taken by zero.
            for (int k = 0; k < 3; ++k) bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        }
        try {
            auto clip = WavReader::Decode(bytes, "damaged.wav", "damaged");
            // The file is 16-bit, two bytes to a value. A decoder that took a damaged size at its
            // word would return more values than the file can hold.
            EXPECT_LE(clip->data().size() * 2, bytes.size()) << round;
        } catch (const AudioClipError& e) {
            EXPECT_EQ(e.file(), "damaged.wav") << round;
        }
    }
}

// Clips are cached by name beyond a single test. Two tests write different contents to
// sounds/Beep.wav, so the cache is cleared before and after each; otherwise one test could be
// given the other's clip.
class ContentClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        VTAudio::RegisterAudioKitTypes();
        engine::AudioClip::ClearCache();
    }
    void TearDown() override { engine::AudioClip::ClearCache(); }
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        // The size is passed along because the bytes contain zeros, where a plain C string would
        // end.
        m_content.Write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    haul::test::ContentRoot m_content;
};

TEST_F(ContentClipTest, ABadOrMissingWavIsAContentErrorNamingTheWavAndTheField) {
    Write("sounds/Broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    for (const char* clip : {"sounds/Broken", "sounds/Missing"}) {
        SCOPED_TRACE(clip);
        // clip[7] is the letter after "sounds/", so the lists are data/ListB and data/ListM, and
        // the second load cannot meet the first list.
        const std::string path = std::string("data/List") + (clip[7] == 'B' ? "B" : "M");
        engine::AssetDatabase::SetInMemory(
            path, std::string(R"({"type": "AudioSoundList", "fields": {"Talk": {"audioClip": ")") + clip + R"("}}})");
        try {
            engine::AssetDatabase::LoadAsset(path);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.jsonPath(), "fields.Talk.audioClip");
            EXPECT_NE(e.message().find(std::string(clip).substr(7) + ".wav"), std::string::npos) << e.what();
        }
    }
}

TEST_F(ContentClipTest, AGoodWavLoadsOnceAndIsShared) {
    Write("sounds/Beep.wav", WavBytes(1, 1, 44100, 16, Le16({1000, 2000})));
    engine::AssetDatabase::SetInMemory("data/List", R"({"type": "AudioSoundList", "fields": {
        "Talk": {"audioClip": "sounds/Beep", "volume": 0.5}, "NewRecord": {"audioClip": "sounds/Beep"}}})");
    auto* list = engine::AssetDatabase::LoadAsset<VTAudio::AudioSoundList>("data/List");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->Talk.audioClip, nullptr);
    // Both fields name the same file, so they hold the same clip pointer. A volume left out is
    // 1.0, and a field left out keeps a null clip.
    EXPECT_EQ(list->Talk.audioClip, list->NewRecord.audioClip);
    EXPECT_FLOAT_EQ(list->Talk.volume, 0.5f);
    EXPECT_FLOAT_EQ(list->NewRecord.volume, 1.0f);
    EXPECT_EQ(list->AutoButton.audioClip, nullptr);
}

TEST_F(ContentClipTest, AFileClipReadsItsSamplesOnFirstUseAndAFileCutMeanwhileGivesSilence) {
    const std::vector<uint8_t> bytes = WavBytes(1, 2, 22050, 16, Le16({1000, -1000, 2000, -2000, 3000, -3000}));
    const std::vector<float> expected = WavReader::Decode(bytes, "Beep.wav", "Beep")->data();
    Write("sounds/Beep.wav", bytes);
    Write("sounds/Cut.wav", bytes);
    auto beep = engine::AudioClip::Load("sounds/Beep");
    auto cut = engine::AudioClip::Load("sounds/Cut");
    EXPECT_EQ(beep->samples(), 3u);
    EXPECT_EQ(beep->channels(), 2);
    EXPECT_EQ(beep->frequency(), 22050);
    EXPECT_EQ(beep->data(), expected);
    // Cut in the second frame after loading: the clip keeps its length, the lost part is silent.
    std::filesystem::resize_file(m_content.path() / "sounds/Cut.wav", bytes.size() - 6);
    // The frame count was fixed at loading, but data() reads the samples, so it must not be called
    // on this clip before the cut. Of 12 sample bytes 6 remain, which is three values: the first
    // frame and the left half of the second.
    EXPECT_EQ(cut->samples(), 3u);
    EXPECT_EQ(cut->data(), (std::vector<float>{expected[0], expected[1], expected[2], 0.0f, 0.0f, 0.0f}));
}

TEST(ShippedAudioTest, MixerAndSoundListLoadWithEveryClipGenerated) {
    engine::RegisterEngineTypes();
    VTAudio::RegisterAudioKitTypes();
    engine::AssetDatabase::SetRoot(HAUL_ASSETS_DIR);
    auto* mixer = engine::AssetDatabase::LoadAsset<engine::AudioMixer>("data/audio/Mixer");
    ASSERT_NE(mixer, nullptr);
    std::vector<std::string> groups;
    // The empty name matches every group, so this also checks that there are no others.
    for (auto* g : mixer->FindMatchingGroups("")) groups.push_back(g->name());
    EXPECT_EQ(groups, (std::vector<std::string>{"Master", "Music", "SFX"}));
    for (const char* s : {"All", "None", "Music", "SFX"}) EXPECT_NE(mixer->FindSnapshot(s), nullptr) << s;

    auto* list = engine::AssetDatabase::LoadAsset<VTAudio::AudioSoundList>("data/audio/SoundList");
    ASSERT_NE(list, nullptr);
    for (auto* ref : {&list->Example, &list->ButtonPositive, &list->ButtonNegative, &list->AutoButton, &list->Talk,
                      &list->NewRecord, &list->MusicMain, &list->MusicMenu}) {
        ASSERT_NE(ref->audioClip, nullptr);
        EXPECT_GT(ref->audioClip->length(), 0.01f) << ref->audioClip->name();
        float peak = 0.0f;
        for (float v : ref->audioClip->data()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << ref->audioClip->name(); // not silent
        EXPECT_LE(peak, 1.0f) << ref->audioClip->name();
    }
    // No fixture cleans up after this test, so it drops the shipped assets itself before other
    // tests run.
    engine::AssetDatabase::Clear();
}

} // namespace
} // namespace audiotest
