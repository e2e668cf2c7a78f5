/*
 * Runs the real audio manager over a test mixer and checks its settings, channels and sounds,
 * partly through its state and partly through the rendered samples. Boot connects a save store,
 * the audio interface and a new manager through the service hub, and calling it again acts as a
 * restart over the saved values. The tests then switch music and effects directly or through
 * toggle widgets, play clips on channels, and let game time pass for fades and end callbacks. A
 * smaller fixture at the end adds pointer presses to test the automatic button click.
 */
#include "core/ServiceHub.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "kit/audio/AudioAutoButton.h"
#include "kit/audio/AudioChannel.h"
#include "kit/audio/AudioInterface.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/AudioSoundList.h"
#include "kit/audio/SoundToggleWidget.h"
#include "savedata/SaveDataManager.h"
#include "tests/support/AudioTestSupport.h"

using engine::GameObject;
using VTAudio::AudioClipReference;
using VTAudio::AudioManager;

namespace audiotest {
namespace {

/// The manager over an audio interface on a test mixer, with a memory-only save store: Boot()
/// starts the services as a new run does, over what the store has saved so far.
class AudioManagerTest : public CapturedAudio {
protected:
    AudioManagerTest() {
        // The preferences are closed and emptied, so no saved setting from an earlier test decides
        // how the first Boot starts.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        m_list.AutoButton = {ConstClip(0.5f, 441), 1.0f};
    }
    // This body runs before the members are destroyed, so the hub lets go of its services while
    // the mixer and sound list they reach through the interface still exist.
    ~AudioManagerTest() override {
        VTCore::ServiceHub::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
    }

    AudioManager& Boot() {
        // Saves the old store before the hub is reset, as a game does when it quits; the first
        // call has no store yet.
        if (m_store) m_store->SaveToDisk();
        VTCore::ServiceHub::ResetForTests();
        m_store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        m_store->Initialise(nullptr);
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(m_store, nullptr, nullptr, nullptr, nullptr, nullptr));
        // The interface is made once and kept over restarts. It holds plain pointers to the
        // fixture's mixer and sound list, which therefore must outlive its use.
        if (!m_interface) {
            m_interface = GameObject::Create("Audio")->AddComponent<VTAudio::Interface::AudioInterface>();
            m_interface->m_audioMixer = m_mixer.get();
            m_interface->m_allSnapshot = "All";
            m_interface->m_noneSnapshot = "None";
            m_interface->m_musicSnapshot = "Music";
            m_interface->m_sfxSnapshot = "SFX";
            m_interface->m_audioSoundList = &m_list;
        }
        auto manager = std::make_shared<AudioManager>();
        manager->Initialise(static_cast<AudioManager::IDelegate*>(m_interface));
        VTCore::ServiceHub::Instance().InitialiseAudioServiceHub(manager);
        // The reference is good until the next Boot, which resets the hub and replaces the
        // manager. Tests that restart must take the new reference.
        return *manager;
    }
    // Asks the hub each time, so it finds the current manager even after a restart.
    AudioManager& Manager() { return *static_cast<AudioManager*>(VTCore::ServiceHub::Instance().Audio()->Manager()); }
    std::string Snapshot() const { return m_mixer->currentSnapshot()->name(); }
    // A key that was never saved reads as -1, which matches neither on (1) nor off (0).
    int Stored(const char* key) { return VTCore::ServiceHub::Instance().Core()->GetInt(key, -1); }

    std::unique_ptr<engine::AudioMixer> m_mixer = MakeMixer();
    VTAudio::AudioSoundList m_list;
    VTAudio::Interface::AudioInterface* m_interface = nullptr;
    std::shared_ptr<VTCore::SaveData::SaveDataManager> m_store;
};

TEST_F(AudioManagerTest, FreshInstallHasAChannelPerGroupAndEverythingOn) {
    AudioManager& m = Boot();
    EXPECT_TRUE(m.MusicEnabled());
    EXPECT_TRUE(m.SFXEnabled());
    EXPECT_EQ(Snapshot(), "All");
    ASSERT_EQ(m.ChannelCount(), 3u);
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.GetChannel(i)->gameObject()->name(), names[i]);
        // Compares addresses: a channel must use the mixer's own group at the same index, not one
        // that merely looks alike.
        EXPECT_EQ(m.GetChannel(i)->GetAudioMixerGroup(), &m_mixer->groups()[i]);
        EXPECT_EQ(m.GetAudioSourceForChannel(i)->outputAudioMixerGroup(), &m_mixer->groups()[i]);
    }
}

TEST_F(AudioManagerTest, SavedSettingsChooseTheSnapshotAtTheNextStart) {
    // Both settings are written in each row, so the values saved by the row before do not matter.
    struct Case {
        bool music, sfx;
        const char* snapshot;
    } cases[] = {{true, true, "All"}, {true, false, "Music"}, {false, true, "SFX"}, {false, false, "None"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot);
        AudioManager& m = Boot();
        m.SetMusicEnabled(c.music);
        m.SetSFXEnabled(c.sfx);
        EXPECT_EQ(Snapshot(), c.snapshot);
        EXPECT_EQ(Stored(AudioManager::MUSIC_ENABLED_KEY), c.music ? 1 : 0);
        EXPECT_EQ(Stored(AudioManager::SFX_ENABLED_KEY), c.sfx ? 1 : 0);
        // Moves the mixer to another snapshot before the restart. Otherwise the right one could
        // simply be left over from the setters above and Boot would not be tested.
        m_mixer->FindSnapshot("All")->TransitionTo(0.0f);
        AudioManager& next = Boot(); // a new run over the saved store
        EXPECT_EQ(next.MusicEnabled(), c.music);
        EXPECT_EQ(next.SFXEnabled(), c.sfx);
        EXPECT_EQ(Snapshot(), c.snapshot);
    }
}

TEST_F(AudioManagerTest, StoredValuesOtherThanOneReadAsOff) {
    Boot();
    // Writes the values into the store without the manager, so they take effect only when the
    // second Boot saves and reads them.
    VTCore::ServiceHub::Instance().Core()->SetInt(AudioManager::MUSIC_ENABLED_KEY, 0);
    VTCore::ServiceHub::Instance().Core()->SetInt(AudioManager::SFX_ENABLED_KEY, 1);
    AudioManager& m = Boot();
    EXPECT_FALSE(m.MusicEnabled());
    EXPECT_TRUE(m.SFXEnabled());
    EXPECT_EQ(Snapshot(), "SFX");
}

TEST_F(AudioManagerTest, SoundToggleSwitchesMusicAndEffectsTogether) {
    Boot();
    auto* widget = GameObject::Create("Toggle")->AddComponent<VTGameplay::SoundToggleWidget>();
    widget->m_on = GameObject::Create("On");
    widget->m_off = GameObject::Create("Off");
    // The widget gets a frame to start and show the current state before its two objects are
    // checked.
    m_world.Step();
    EXPECT_TRUE(widget->m_on->activeSelf());
    EXPECT_FALSE(widget->m_off->activeSelf());
    widget->OnMusicTooglePressed();
    EXPECT_FALSE(Manager().MusicEnabled());
    EXPECT_FALSE(Manager().SFXEnabled());
    EXPECT_EQ(Stored(AudioManager::MUSIC_ENABLED_KEY), 0);
    EXPECT_EQ(Stored(AudioManager::SFX_ENABLED_KEY), 0);
    EXPECT_EQ(Snapshot(), "None");
    EXPECT_FALSE(widget->m_on->activeSelf());
    EXPECT_TRUE(widget->m_off->activeSelf());
    widget->OnMusicTooglePressed();
    EXPECT_TRUE(Manager().MusicEnabled());
    EXPECT_TRUE(Manager().SFXEnabled());
    EXPECT_EQ(Snapshot(), "All");
}

TEST_F(AudioManagerTest, SoundTogglesForOneSettingShowAndFlipOnlyThatSetting) {
    using Setting = VTGameplay::SoundToggleWidget::Setting;
    struct Case {
        Setting setting;
        bool musicAfter, sfxAfter;
        const char* snapshot;
    } cases[] = {{Setting::MUSIC, false, true, "SFX"}, {Setting::EFFECTS, true, false, "Music"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot);
        Boot();
        // Turns both settings on again, because the previous row ended with one of them off and
        // Boot reads that back.
        Manager().SetMusicEnabled(true);
        Manager().SetSFXEnabled(true);
        auto* widget = GameObject::Create("Toggle")->AddComponent<VTGameplay::SoundToggleWidget>();
        widget->m_setting = c.setting;
        widget->m_on = GameObject::Create("On");
        widget->m_off = GameObject::Create("Off");
        m_world.Step();
        EXPECT_TRUE(widget->m_on->activeSelf());
        widget->OnMusicTooglePressed();
        EXPECT_EQ(Manager().MusicEnabled(), c.musicAfter);
        EXPECT_EQ(Manager().SFXEnabled(), c.sfxAfter);
        EXPECT_EQ(Stored(AudioManager::MUSIC_ENABLED_KEY), c.musicAfter ? 1 : 0);
        EXPECT_EQ(Stored(AudioManager::SFX_ENABLED_KEY), c.sfxAfter ? 1 : 0);
        EXPECT_EQ(Snapshot(), c.snapshot);
        EXPECT_FALSE(widget->m_on->activeSelf());
        EXPECT_TRUE(widget->m_off->activeSelf());
        // The other setting turned off elsewhere does not change what this switch shows.
        if (c.setting == Setting::MUSIC)
            Manager().SetSFXEnabled(false);
        else
            Manager().SetMusicEnabled(false);
        // The manager was changed behind the widget's back, so the widget is told to redraw before
        // it is checked.
        widget->UpdateVisuals();
        EXPECT_TRUE(widget->m_off->activeSelf());
        widget->OnMusicTooglePressed();
        EXPECT_TRUE(widget->m_on->activeSelf());
        // For the music row, the first press turned music off, effects were then turned off
        // directly, and the second press brings back music alone, which selects "Music".
        EXPECT_EQ(Snapshot(), c.setting == Setting::MUSIC ? "Music" : "SFX");
    }
}

TEST_F(AudioManagerTest, PlayScalesByChannelAndClipVolumeThroughTheGroup) {
    AudioManager& m = Boot();
    m.GetChannel(AudioManager::CHANNEL_SFX)->SetVolume(0.5f);
    m.Play({ConstClip(0.5f, 4410), 0.8f}, AudioManager::CHANNEL_SFX, 0, true, false, {}, 1.0f);
    // 0.5 x 0.5 x 0.8 x 0.8 = 0.16: each volume on the way to the output is applied once.
    EXPECT_NEAR(Render(1)[0], 0.5f * 0.5f * 0.8f * 0.8f, 1e-6f); // clip x channel x reference x Master
    m.Stop(AudioManager::CHANNEL_SFX);
    EXPECT_FALSE(m.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX)->isPlaying());
}

TEST_F(AudioManagerTest, EndCallbackComesAfterTheClipLengthInGameTime) {
    AudioManager& m = Boot();
    int ended = 0;
    // Pitch and looping change neither the timer nor its single call.
    m.Play(
        {ConstClip(0.5f, 22050), 1.0f}, AudioManager::CHANNEL_MUSIC, 0, true, true, [&] { ++ended; }, 2.0f);
    // 22050 samples last 0.5 s at 44100 Hz. At pitch 2 the sound itself would be through in 0.25
    // s, so silence from the callback at 0.45 s and one call by 0.55 s show that the timer uses
    // the clip's plain length.
    m_world.Simulate(0.45f);
    EXPECT_EQ(ended, 0);
    m_world.Simulate(0.1f);
    EXPECT_EQ(ended, 1);
    m_world.Simulate(2.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(m.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC)->isPlaying()); // still looping
}

TEST_F(AudioManagerTest, PlayWithoutForceOnABusyChannelKeepsTheEarlierPlayAndCallback) {
    AudioManager& m = Boot();
    std::vector<std::string> ended;
    auto first = ConstClip(0.5f, 44100);
    m.Play(
        {first, 1.0f}, 2, 0, true, false, [&] { ended.push_back("first"); }, 1.0f);
    // The false argument means no force: the channel is busy, so this play is dropped together
    // with its callback instead of waiting its turn.
    m.Play(
        {ConstClip(0.25f, 4410), 1.0f}, 2, 0, false, false, [&] { ended.push_back("second"); }, 1.0f);
    EXPECT_EQ(m.GetAudioSourceForChannel(2)->clip(), first);
    // The first clip lasts 1 s and the refused one would last 0.1 s, so both callbacks would be
    // due by now had both plays been accepted.
    m_world.Simulate(1.1f);
    EXPECT_EQ(ended, (std::vector<std::string>{"first"}));
}

TEST_F(AudioManagerTest, ClipsWithoutAudioAndOutOfRangeChannelsAreSafe) {
    AudioManager& m = Boot();
    int called = 0;
    m.Play(
        {nullptr, 1.0f}, 2, 0, true, false, [&] { ++called; }, 1.0f);
    m.PlayOneShot({nullptr, 1.0f}, 2, 1.0f, 1.0f);
    // The channels are 0 to 2, so -1 and 3 are the nearest indices outside the range on either
    // side.
    m.Stop(-1);
    m.Stop(3);
    m_world.Simulate(0.1f);
    // A play without a clip never started, so it does not report an end either.
    EXPECT_EQ(called, 0);
    EXPECT_EQ(engine::AudioEngine::Get().ActiveVoiceCount(), 0u);
}

TEST_F(AudioManagerTest, OneShotOnTheDefaultChannelPlaysOnceAtFullVolumeOutsideTheMixer) {
    AudioManager& m = Boot();
    m.SetSFXEnabled(false);
    m.SetMusicEnabled(false); // the none snapshot: every channel is silent
    m.PlayOneShot({ConstClip(0.25f, 100), 0.3f}, AudioManager::CHANNEL_ONESHOT, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.25f); // volume 1 whatever was passed
    // Channel 7 does not exist, so this plays the same way as the one-shot. The first clip is 100
    // samples long and just one has been rendered, so both sound together: 0.25 + 0.25 = 0.5.
    m.Play({ConstClip(0.25f, 100), 0.3f}, 7, 0, true, false, {}, 1.0f);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.5f); // and a Play on a channel that does not exist
}

TEST_F(AudioManagerTest, OneShotOnAChannelScalesByReferenceAndVolumeAndSetsThePitch) {
    AudioManager& m = Boot();
    m.GetChannel(2)->SetVolume(0.1f); // not applied to one-shots
    m.PlayOneShot({ConstClip(0.5f, 100), 0.5f}, 2, 0.5f, 1.5f);
    // Reference and passed volume give 0.5 x 0.5 = 0.25; with the clip's 0.5 and Master's 0.8 the
    // sample is 0.1. The channel's 0.1 would have made it ten times quieter.
    EXPECT_NEAR(Render(1)[0], 0.5f * 0.25f * 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(m.GetAudioSourceForChannel(2)->pitch(), 1.5f);
}

TEST_F(AudioManagerTest, ChannelVolumeInTime) {
    AudioManager& m = Boot();
    engine::AudioSource* source = m.GetAudioSourceForChannel(1);
    // A time of zero or less sets the volume at once, without waiting for a frame.
    for (float t : {0.0f, -1.0f}) {
        m.SetChannelVolumeInTime(1, 0.25f, t);
        EXPECT_FLOAT_EQ(source->volume(), 0.25f) << t;
        // Back to full volume, so the next round has something to change and the fade below starts
        // from 1.
        source->SetVolume(1.0f);
    }
    m.SetChannelVolumeInTime(1, 0.0f, 0.5f);
    // Halfway through a 0.5 s fade from 1 to 0 the volume is about 0.5; the tolerance leaves room
    // for frame steps.
    m_world.Simulate(0.25f);
    EXPECT_NEAR(source->volume(), 0.5f, 0.03f);
    m_world.Simulate(0.3f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioManagerTest, TimedPauseFadesOutAndEndsPausedAndTimedUnpauseComesBack) {
    AudioManager& m = Boot();
    // 441000 samples are 10 s, so the clip cannot run out during the test and be mistaken for a
    // pause.
    m.Play({ConstClip(0.5f, 441000), 1.0f}, 1, 0, true, false, {}, 1.0f);
    engine::AudioSource* source = m.GetAudioSourceForChannel(1);
    m.PauseChannel(1, 0.5f);
    // The channel counts as paused from the moment of the call, while its source goes on playing
    // until the fade has ended.
    EXPECT_TRUE(m.GetChannel(1)->GetChannelPaused());
    m_world.Simulate(0.25f);
    EXPECT_NEAR(source->volume(), 0.5f, 0.03f);
    EXPECT_TRUE(source->isPlaying());
    m_world.Simulate(0.3f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_FALSE(source->isPlaying());
    m.UnpauseChannel(1, 0.5f);
    EXPECT_FALSE(m.GetChannel(1)->GetChannelPaused());
    // Coming back works the other way round: the source plays at once and the volume rises over
    // the next 0.5 s.
    EXPECT_TRUE(source->isPlaying());
    m_world.Simulate(0.6f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    // Without a time, pausing and unpausing act on the source immediately.
    m.PauseChannel(1);
    EXPECT_FALSE(source->isPlaying());
    m.UnpauseChannel(1);
    EXPECT_TRUE(source->isPlaying());
}

// Nothing else plays in these tests, so a sample other than 0 in the output must come from the
// click clip, which holds a constant 0.5.
class AutoButtonTest : public AudioManagerTest {
protected:
    /// One frame in which the pointer goes down with `selected` as the event system's
    /// selection: whether that frame's mixed output holds the click.
    bool ClicksOnPressOf(GameObject* selected) {
        engine::EventSystem events; // current, not ticking: the selection stays as set
        events.SetSelectedGameObject(selected);
        // Marks where the output ends so far, so that a click from an earlier call is not counted
        // again.
        const size_t before = m_sink->frames();
        engine::Input::SetHeld(engine::InputChannel::Scripted, true);
        m_world.Step();
        // Releases the pointer, so that the next call is a new press and not a continued hold.
        engine::Input::Reset();
        bool heard = false;
        for (size_t i = before; i < m_sink->frames(); ++i) heard = heard || Left(i) != 0.0f;
        return heard;
    }
};

TEST_F(AutoButtonTest, PressOnASelectableControlClicks) {
    Boot();
    GameObject::Create("AutoButton")->AddComponent<AudioAutoButton>();
    GameObject* button = GameObject::Create("Button");
    button->AddComponent<engine::Selectable>();
    GameObject* tagged = GameObject::Create("Quiet");
    tagged->AddComponent<engine::Selectable>();
    tagged->SetTag(AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
    GameObject* plain = GameObject::Create("Plain");
    // The new objects get a frame to start before the first press.
    m_world.Step();

    EXPECT_TRUE(ClicksOnPressOf(button));
    EXPECT_FALSE(ClicksOnPressOf(tagged));
    EXPECT_FALSE(ClicksOnPressOf(plain));
    EXPECT_FALSE(ClicksOnPressOf(nullptr));
    Manager().SetSFXEnabled(false);
    EXPECT_FALSE(ClicksOnPressOf(button));
    // Effects come back on first, so the silence checked below can only be due to the missing
    // clip.
    Manager().SetSFXEnabled(true);
    // The interface points at this list instead of owning a copy, so removing the clip here takes
    // effect without another Boot.
    m_list.AutoButton.audioClip.reset();
    EXPECT_FALSE(ClicksOnPressOf(button));
}

} // namespace
} // namespace audiotest
