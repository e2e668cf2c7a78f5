/*
 * Loads a small scene given as JSON text, in which a Bootstrap component refers to an audio
 * interface with the shipped mixer and sound list, and checks that the hub then offers working
 * audio. The test changes settings through the hub while a looping source from the scene plays,
 * and judges each change by the peak of the samples mixed after it.
 */
#include "core/Bootstrap.h"
#include "core/ServiceHub.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "kit/RegisterKitTypes.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/AudioSoundList.h"
#include "tests/support/AudioTestSupport.h"

namespace audiotest {
namespace {

/// The boot component of a scene set up as the main scene sets up audio (the shipped mixer and
/// sound list), with the game's sounds mixed into a sink.
class BootAudioTest : public CapturedAudio {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        VTCore::ServiceHub::ResetForTests();
        VTCore::Bootstrap::ResetForTests();
        // The scene text names its components by type, so the types are registered before a test
        // loads the scene.
        engine::RegisterEngineTypes();
        RegisterKitTypes();
        engine::AssetDatabase::SetRoot(HAUL_ASSETS_DIR);
        engine::AssetDatabase::SetInMemory("scenes/AudioBoot", R"({"objects": [
            {"name": "Audio", "components": [
                {"type": "AudioInterface", "id": "audio", "fields": {
                    "m_audioMixer": {"asset": "data/audio/Mixer"},
                    "m_allSnapshot": "All", "m_noneSnapshot": "None", "m_musicSnapshot": "Music", "m_sfxSnapshot": "SFX",
                    "m_audioSoundList": {"asset": "data/audio/SoundList"}}}]},
            {"name": "Bootstrap", "components": [{"type": "Bootstrap", "fields": {"m_audioInterface": {"ref": "audio"}}}]},
            {"name": "Hum", "components": [{"type": "AudioSource", "fields": {
                "m_clip": "sounds/EngineLoop", "m_loop": true, "m_playOnAwake": true,
                "m_outputAudioMixer": {"asset": "data/audio/Mixer"}, "m_outputGroup": "SFX"}}]}
        ]})");
    }
    void TearDown() override {
        // Scene objects go first, while the assets they point to are still loaded; the services
        // follow.
        engine::Runtime::Get().Clear();
        engine::AssetDatabase::Clear();
        VTCore::ServiceHub::ResetForTests();
        VTCore::Bootstrap::ResetForTests();
    }
    // Looks at the left side from frame `from` to the end of the sink; an empty range gives 0.
    float Peak(size_t from) const {
        float p = 0.0f;
        for (size_t i = from; i < m_sink->frames(); ++i) p = std::max(p, std::fabs(Left(i)));
        return p;
    }
};

TEST_F(BootAudioTest, BootGivesTheSceneItsChannelsSoundsAndSettings) {
    engine::SceneManager::LoadScene("AudioBoot");
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    ASSERT_NE(audio, nullptr);
    auto* manager = static_cast<VTAudio::AudioManager*>(audio->Manager());
    EXPECT_EQ(manager->ChannelCount(), 3u);
    ASSERT_NE(audio->AudioSoundList(), nullptr);
    EXPECT_NE(audio->AudioSoundList()->AutoButton.audioClip, nullptr);

    m_world.Simulate(0.5f);
    EXPECT_GT(Peak(0), 0.05f); // the scene's looping source is heard through the SFX group

    // Started before effects are switched off, so the silence below shows that sounds already
    // playing are muted, not just new ones.
    audio->PlayOneShotSFX(audio->AudioSoundList()->ButtonPositive);
    audio->SetSFXEnabled(false); // effects off: the hum and the one-shot both fall silent
    // Taken after the switch, since earlier frames still hold the audible hum.
    size_t from = m_sink->frames();
    m_world.Simulate(0.5f);
    EXPECT_EQ(Peak(from), 0.0f);

    audio->SetSFXEnabled(true);
    audio->SetMusicEnabled(false);
    from = m_sink->frames();
    m_world.Simulate(0.5f);
    // The hum loops, so it is there to be heard again once its group opens, and switching music
    // off does not touch it.
    EXPECT_GT(Peak(from), 0.05f);
}

} // namespace
} // namespace audiotest
