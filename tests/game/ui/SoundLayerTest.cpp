// The sound layer and the settings panel in the shipped game, heard through the engine's memory
// sink: the mixer meters what each clip put into the output, so a test can tell the music from
// the stings, ticks and thuds in one capture.
#include <algorithm>
#include <memory>
#include <string>

#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MemoryAudioSink.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/vehicles/EngineSound.h"
#include "game/audio/GameSounds.h"
#include "game/train/TrainSounds.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/session/GameManager.h"
#include "game/train/Train.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "kit/audio/AudioManager.h"
#include "kit/haptics/HapticsManager.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/game/GameStatics.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

using Meter = engine::AudioEngine::ClipMeter;

// Adds a metered memory sink to the screens fixture. The audio engine is one shared instance, so
// it is reset both before a sink is added and after it is removed, and the meters of one test do
// not reach the next.
class SoundLayerTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        AddSink();
    }
    void TearDown() override {
        // The audio system goes before the base fixture ends the world, the reverse of the order
        // in SetUp.
        RemoveSink();
        ScreensTest::TearDown();
    }
    void AddSink() {
        engine::AudioEngine::Get().Reset();
        auto sink = std::make_unique<engine::MemoryAudioSink>();
        // The raw pointer is taken before the move hands the sink to the AudioSystem, so it is
        // valid only as long as m_audio lives.
        m_sink = sink.get();
        m_audio = std::make_unique<engine::AudioSystem>(std::move(sink));
        engine::Runtime::Get().AddSubsystem(m_audio.get());
        engine::AudioEngine::Get().SetClipMetering(true);
    }
    void RemoveSink() {
        engine::AudioEngine::Get().SetClipMetering(false);
        // The runtime must let go of the audio system before the next line destroys it. The check
        // lets this run when no sink was added.
        if (m_audio) engine::Runtime::Get().RemoveSubsystem(m_audio.get());
        m_audio.reset();
        engine::AudioEngine::Get().Reset();
    }

    /// The app going to the background (which writes the saved store), its process ending, and
    /// a new one starting on the same preferences.
    void Restart() {
        // The pause has to come while the old world still stands, since it is what writes the
        // store that the new world reads back.
        engine::Runtime::Get().SetApplicationPaused(true);
        engine::Runtime::Get().SetApplicationPaused(false);
        RemoveSink();
        engine::Runtime::Get().RemoveSubsystem(m_events.get());
        // The old world is destroyed before the statics and assets under it are cleared, and the
        // new one is built only after that. The event system object itself survives: it is
        // detached for the rebuild and attached again afterwards.
        m_world.reset();
        engine::Physics::Uninstall();
        haul::test::ResetGameStatics();
        engine::AssetDatabase::Clear();
        m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        engine::Physics::Install();
        engine::Runtime::Get().AddSubsystem(m_events.get());
        AddSink();
    }

    // Returns a copy of what the clip has put out since the meters were last cleared. A Meter kept
    // in a variable therefore stays as it was while the clip plays on, which lets tests compare
    // earlier with later.
    static Meter Heard(const std::string& clip) { return engine::AudioEngine::Get().ClipLevel(clip); }
    static void ClearMeters() { engine::AudioEngine::Get().ClearClipMeters(); }

    // Null while any other screen is on top, so it also serves as the condition when waiting for
    // the start screen to come back.
    static StartScreen* Start() {
        return UI::ScreenManager::HasInstance()
                   ? dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen())
                   : nullptr;
    }
    /// Presses the named object's centre through the event system, as a finger would.
    void Press(engine::GameObject* root, const std::string& name) {
        engine::GameObject* go = FindDeep(root, name);
        ASSERT_NE(go, nullptr) << name;
        // The point is worked out from the element's place at this moment, so a panel should have
        // finished its intro first. The tap itself runs two frames.
        TapAt(CentreOf(go->GetComponent<engine::RectTransform>()));
    }
    /// Presses the switch of a row of the open panel.
    void Flip(const std::string& row) {
        SettingsPanel* panel = SettingsPanel::Current();
        ASSERT_NE(panel, nullptr);
        // The search starts at the row because the rows share the name Toggle for their switches;
        // from the panel's root the first one would be found every time. An unknown row gives a
        // null root, which Press reports as a failure.
        Press(FindDeep(panel->gameObject(), row), "Toggle");
    }
    /// The on/off state a toggle row of the open panel shows.
    static bool Shows(const std::string& row) {
        SettingsPanel* panel = SettingsPanel::Current();
        engine::GameObject* r = panel ? FindDeep(panel->gameObject(), row) : nullptr;
        engine::GameObject* on = r ? FindDeep(r, "On") : nullptr;
        engine::GameObject* off = r ? FindDeep(r, "Off") : nullptr;
        // Exactly one of the two objects may be active. Both on or both off fails here under the
        // row's name, so a half-updated switch is not taken for a valid state.
        EXPECT_TRUE(on && off && on->activeSelf() != off->activeSelf()) << row;
        return on && on->activeSelf();
    }
    /// The graphics mode the open panel's graphics switch shows.
    static std::string GraphicsShown() {
        SettingsPanel* panel = SettingsPanel::Current();
        engine::GameObject* r = panel ? FindDeep(panel->gameObject(), "Graphics") : nullptr;
        engine::GameObject* toggle = r ? FindDeep(r, "Toggle") : nullptr;
        // Each missing link passes null on to the next, so a broken panel ends in a failed
        // comparison in the test and not in a crash.
        auto* text = toggle ? toggle->GetComponentInChildren<engine::Text>() : nullptr;
        return text ? text->text() : "";
    }
    static VTCore::AudioAccess* Audio() { return VTCore::ServiceHub::Instance().Audio(); }

    engine::MemoryAudioSink* m_sink = nullptr;
    std::unique_ptr<engine::AudioSystem> m_audio;
};

TEST_F(SoundLayerTest, ALevelPlaysMenuAndDrivingMusicTheStingThudsAndCoinTicks) {
    Launch();
    Simulate(2.0f);
    EXPECT_GT(Heard("MusicMenu").Rms(), 0.01f) << "the menu loop on the start screen";
    EXPECT_EQ(Heard("MusicMain").frames, 0u);
    EXPECT_GT(Heard("CrateThud").peak, 0.02f) << "the cargo dropping into the container";
    EXPECT_EQ(Heard("Success").frames, 0u);

    ClearMeters();
    TapStart();
    Hold(true);
    // Running out of fuel ends the wait too, so a lost level fails at the next assertion straight
    // away and not after the full 60 seconds.
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished() || TruckCtl()->IsOutOfFuel(); }, 60.0f));
    ASSERT_TRUE(TruckCtl()->HasFinished()) << "the first level is won by holding";
    Hold(false);
    EXPECT_GT(Heard("MusicMain").Rms(), 0.01f) << "the driving loop faded in";
    // The meters were cleared just before the start, so this counts only the tail of the menu
    // loop: under 88200 frames, two seconds at 44100 a second. A loop that never faded would pass
    // that during a longer drive.
    EXPECT_LT(Heard("MusicMenu").frames, static_cast<uint64_t>(2.0 * 44100)) << "the menu loop faded out";
    EXPECT_GT(Heard("EngineLoop").Rms(), 0.01f);
    Simulate(0.5f);
    EXPECT_GT(Heard("Success").peak, 0.1f) << "the sting at the finish";

    // Cleared so that thuds from the drive cannot stand in for the crates landing in the bin.
    ClearMeters();
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 15.0f));
    EXPECT_GT(Heard("CrateThud").peak, 0.02f) << "the crates landing in the bin";
    EXPECT_GT(Heard("Bang").peak, 0.02f) << "the fireworks";
    ClearMeters();
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>()->SequenceComplete(); }, 3.0f));
    EXPECT_GT(Heard("CoinTick").peak, 0.02f) << "the earnings counting up";
    EXPECT_GE(TopScreenAs<LevelCompleteScreen>()->StarsEarned(), 1);
    EXPECT_GT(Heard("Star").peak, 0.02f) << "a star lighting";
    ClearMeters();
    TopScreenAs<LevelCompleteScreen>()->OnContinuePressed();
    ASSERT_TRUE(RunUntil([&] { return Start() != nullptr; }, 3.0f));
    Step(2);
    // Ticks from the earnings count must not be credited to the purchase below.
    ClearMeters();
    // Spending the pay on a fuel upgrade rolls the money counter down, tick by tick.
    const int64_t before = VTGameplay::SimpleBank::Instance()->Money();
    Press(Start()->gameObject(), "UpgradeFuel");
    ASSERT_LT(VTGameplay::SimpleBank::Instance()->Money(), before) << "the level's pay buys the first upgrade";
    Simulate(1.0f);
    const Meter ticks = Heard("CoinTick");
    EXPECT_GT(ticks.peak, 0.02f) << "the money counter rolling";
    // The limit is 4410 frames, a tenth of a second of sound, which is meant to be more than one
    // tick provides.
    EXPECT_GT(ticks.frames, static_cast<uint64_t>(0.1 * 44100)) << "several ticks, not one";
    EXPECT_EQ(Heard("Fail").frames, 0u);
}

TEST_F(SoundLayerTest, TheMusicFadesOutAndTheNextLoopFadesInThroughTheMusicChannel) {
    Launch();
    Simulate(2.0f);
    // The concrete manager gives access to the music channel's own source, whose clip and volume
    // can then be read in the middle of a fade.
    auto* manager = dynamic_cast<VTAudio::AudioManager*>(Audio()->Manager());
    ASSERT_NE(manager, nullptr);
    engine::AudioSource* music = manager->GetAudioSourceForChannel(VTCore::IAudioManager::CHANNEL_MUSIC);
    GameSounds* sounds = GameSounds::Current();
    ASSERT_EQ(sounds->CurrentMusic(), GameSounds::Music::MENU);
    EXPECT_EQ(music->clip()->name(), "MusicMenu");
    // The settled volume is the yardstick for the rest of the test, so the checks hold whatever
    // the channel's volume is set to.
    const float full = music->volume();
    EXPECT_GT(full, 0.5f);

    TapStart();
    // The wanted music changes at once, while the clip on the source changes only when the
    // fade-out is over.
    EXPECT_EQ(sounds->WantedMusic(), GameSounds::Music::DRIVE);
    // Halfway through the fade the volume should be near half. The band is wide enough for the
    // frame steps: with a full volume of 0.8 it must lie between 0.2 and 0.6.
    Simulate(sounds->m_musicFadeOut * 0.5f);
    EXPECT_EQ(music->clip()->name(), "MusicMenu") << "the menu loop is still fading out";
    EXPECT_LT(music->volume(), full * 0.75f);
    EXPECT_GT(music->volume(), full * 0.25f);
    // The second half of the fade plus a tenth of a second passes the change of clip, so the new
    // loop is caught while it has barely begun to rise.
    Simulate(sounds->m_musicFadeOut * 0.5f + 0.1f);
    EXPECT_EQ(music->clip()->name(), "MusicMain");
    EXPECT_LT(music->volume(), full * 0.3f) << "the driving loop starts quiet";
    Simulate(sounds->m_musicFadeIn);
    EXPECT_NEAR(music->volume(), full, 1e-4f) << "and rises to the channel's volume";
    EXPECT_FALSE(sounds->MusicFading());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
}

TEST_F(SoundLayerTest, LowFuelWarnsOverTheMusicWhileLowAndALostLevelPlaysTheFailSting) {
    StartDriving();
    GameSounds* sounds = GameSounds::Current();
    ASSERT_NE(sounds, nullptr);
    sounds->m_lowFuelRepeat = 1.2f; // the first level is short: repeat within it
    Hold(true);
    Simulate(0.5f);
    EXPECT_EQ(Heard("Warning").frames, 0u);
    // Just under the low mark: the warning sounds as the message starts to blink, louder than
    // the driving loop under it.
    VehicleTestAccess::SetFuel(*TruckCtl(), 19.0f);
    Simulate(0.9f);
    const Meter first = Heard("Warning");
    EXPECT_GT(first.peak, Heard("MusicMain").peak) << "heard over the music";
    // The 0.9 seconds simulated hold 39690 frames and the limit is 35280, so a warning restarted
    // on every frame would fill the stretch and fail.
    EXPECT_LE(first.frames, static_cast<uint64_t>(0.8 * 44100)) << "one warning, not one per frame";
    // It comes back while fuel stays low (held just under the mark as the truck drives on), not
    // more often than its repeat time.
    for (float t = 0.0f; t < sounds->m_lowFuelRepeat; t += 0.1f) {
        // Driving burns fuel, so it is put back to 19 every tenth of a second. This keeps the tank
        // low without letting it run dry and end the level.
        VehicleTestAccess::SetFuel(*TruckCtl(), 19.0f);
        Simulate(0.1f);
    }
    const uint64_t twice = Heard("Warning").frames;
    EXPECT_GT(twice, first.frames) << "warned again";
    // The meter has not been cleared, so it holds both warnings. If the first took 20000 frames
    // the limit is 40010, the ten being slack for rounding.
    EXPECT_LE(twice, 2 * first.frames + 10);
    // Filled up: no more warnings.
    VehicleTestAccess::SetFuel(*TruckCtl(), 80.0f);
    // Two repeat times would leave room for further warnings, so an unchanged limit on the running
    // total shows that filling up stopped them.
    Simulate(2.0f * sounds->m_lowFuelRepeat);
    EXPECT_LE(Heard("Warning").frames, 2 * first.frames + 10);
    // Dry far from the finish: the level is lost.
    Hold(false);
    VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 30.0f));
    Simulate(0.5f);
    EXPECT_GT(Heard("Fail").peak, 0.1f);
    EXPECT_EQ(Heard("Success").frames, 0u);
}

TEST_F(SoundLayerTest, ABoxLeavingTheContainerOnTheRoadSoundsLost) {
    StartDriving();
    Simulate(1.0f);
    // Sounds from the start of the drive are dropped, so the check covers only cargo that is
    // already riding along.
    ClearMeters();
    Simulate(0.5f);
    EXPECT_EQ(Heard("BoxLost").frames, 0u) << "cargo riding along is not lost";
    // One box thrown out over the side.
    CargoItem* box = nullptr;
    // Refs that no longer resolve are skipped, and the last box still in the truck is the one
    // kept.
    for (const auto& ref : CargoManager::Instance()->Cargos())
        if (CargoItem* item = ref.Get(); item && item->IsInTruck()) box = item;
    ASSERT_NE(box, nullptr);
    box->transform()->SetPosition(box->transform()->position() + glm::vec3(6.0f, 2.0f, 0.0f));
    // The game has to notice the box is out by itself; the short run after this gives the sound
    // time to reach the meter.
    ASSERT_TRUE(RunUntil([&] { return !box->IsInTruck(); }, 2.0f));
    Simulate(0.3f);
    EXPECT_GT(Heard("BoxLost").peak, 0.05f);
}

TEST_F(SoundLayerTest, APurchaseStingsAndTheMoneyCounterTicksAsItRollsDown) {
    Launch();
    Step();
    VTGameplay::SimpleBank::Instance()->AddMoney(1000);
    Simulate(2.0f); // the counter has rolled up to the new sum
    // The roll up to 1000 ticks as well, so it is cleared away and only the roll down after the
    // purchase is measured.
    ClearMeters();
    Press(Start()->gameObject(), "UpgradePower");
    Simulate(1.0f);
    EXPECT_GT(Heard("Purchase").peak, 0.05f);
    EXPECT_GT(Heard("CoinTick").frames, 0u) << "the money counter ticks down to what is left";
    // The press on the upgrade button must not also count as the press that starts the drive.
    EXPECT_EQ(CountOf("GameStarted"), 0);
}

TEST_F(SoundLayerTest, TheSettingsButtonOpensThePanelWhoseSwitchesAreSavedAndHeard) {
    struct Case {
        const char* scene;
        const char* drivingSound; // an effect heard while driving
    };
    for (const Case& c : {Case{"Main", "EngineLoop"}, Case{"train/TrainMain", "Chuff"}}) {
        SCOPED_TRACE(c.scene);
        // The framework has already run SetUp once. Doing the pair again gives each scene a fresh
        // world with empty preferences; otherwise the train would start with the switches the
        // truck case saved.
        TearDown();
        SetUp();
        // A lambda returning void, as ASSERT_NE requires, so that the same scene can be loaded
        // again after the restart.
        auto launch = [&] {
            ASSERT_NE(engine::SceneManager::LoadScene(c.scene), nullptr);
            Step();
        };
        launch();
        Simulate(1.5f);
        ASSERT_GT(Heard("MusicMenu").peak, 0.01f);
        Press(Start()->gameObject(), "Settings");
        ASSERT_NE(SettingsPanel::Current(), nullptr) << "the settings button opens the panel";
        Simulate(0.5f); // its intro
        EXPECT_FALSE(Start()->GameHasStarted()) << "a press on the button or the panel does not start the drive";
        for (const char* row : {"Music", "Effects", "Haptics"}) EXPECT_TRUE(Shows(row)) << row << " starts on";
        EXPECT_EQ(GraphicsShown(), "AUTO");

        ClearMeters();
        Flip("Music");
        EXPECT_FALSE(Audio()->MusicEnabled());
        EXPECT_TRUE(Audio()->SFXEnabled()) << "the music switch leaves the effects alone";
        EXPECT_FALSE(Shows("Music"));
        EXPECT_TRUE(Shows("Effects"));
        Flip("Haptics");
        EXPECT_FALSE(VTCore::ServiceHub::Instance().Haptics()->GetEnabled());
        EXPECT_FALSE(Shows("Haptics"));
        Flip("Graphics");
        EXPECT_EQ(GraphicsShown(), "HIGH");
        // The label alone would not prove much, so the mode the renderer reads is checked next to
        // it.
        EXPECT_EQ(engine::RenderSettings::mode(), engine::GraphicsMode::High);
        EXPECT_FALSE(Start()->GameHasStarted());
        EXPECT_GT(Heard("Click").peak, 0.05f) << "the switches click";

        ClearMeters();
        Simulate(1.0f);
        // Frames are counted even when the output is silent, so frames above zero with a peak of
        // zero means the loop is running muted and has not been stopped.
        EXPECT_GT(Heard("MusicMenu").frames, 0u) << "the loop plays on";
        EXPECT_EQ(Heard("MusicMenu").peak, 0.0f) << "but the music channel is silent";

        // Escape (the back key) closes it; after its outro it is gone.
        engine::Input::PressBack();
        Simulate(0.5f);
        EXPECT_EQ(SettingsPanel::Current(), nullptr);

        Restart();
        launch();
        // Read before any panel is opened in the new world, so the saved choices must have been
        // applied by the launch itself.
        EXPECT_FALSE(Audio()->MusicEnabled()) << "the choice survives a restart";
        EXPECT_TRUE(Audio()->SFXEnabled());
        EXPECT_FALSE(VTCore::ServiceHub::Instance().Haptics()->GetEnabled());
        EXPECT_EQ(engine::RenderSettings::mode(), engine::GraphicsMode::High);
        Simulate(2.0f);
        EXPECT_GT(Heard("MusicMenu").frames, 0u);
        EXPECT_EQ(Heard("MusicMenu").peak, 0.0f) << "music stays off after the restart";
        TapStart();
        Hold(true);
        Simulate(3.0f);
        EXPECT_GT(Heard("MusicMain").frames, 0u);
        EXPECT_EQ(Heard("MusicMain").peak, 0.0f);
        EXPECT_GT(Heard(c.drivingSound).peak, 0.02f);

        // The panel opens again with the saved states and turns music back on; its own button
        // closes it.
        Hold(false);
        // Leaves the drive unfinished and goes straight back to the start screen, where the
        // settings button is.
        Gm()->ShowStartScreen(false);
        Step(2);
        Press(Start()->gameObject(), "Settings");
        ASSERT_NE(SettingsPanel::Current(), nullptr);
        Simulate(0.5f);
        EXPECT_FALSE(Shows("Music"));
        EXPECT_FALSE(Shows("Haptics"));
        EXPECT_EQ(GraphicsShown(), "HIGH");
        Flip("Music");
        EXPECT_TRUE(Audio()->MusicEnabled());
        // The graphics switch goes round its three modes.
        for (auto [shown, mode] : {std::pair{"LOW", engine::GraphicsMode::Low}, {"AUTO", engine::GraphicsMode::Auto}}) {
            Flip("Graphics");
            EXPECT_EQ(GraphicsShown(), shown);
            EXPECT_EQ(engine::RenderSettings::mode(), mode);
        }
        Press(SettingsPanel::Current()->gameObject(), "Done");
        Simulate(0.5f);
        EXPECT_EQ(SettingsPanel::Current(), nullptr);
        // Drops the muted stretch, so the level measured below comes only from music that is
        // switched on.
        ClearMeters();
        Simulate(2.0f);
        EXPECT_GT(Heard("MusicMenu").Rms(), 0.01f);
    }
}

TEST_F(SoundLayerTest, ThudsFollowTheImpactSpeedAndOnlyAFewSoundAtOnce) {
    Launch();
    Simulate(3.0f); // the cargo has dropped into the container and settled
    GameSounds* sounds = GameSounds::Current();
    ASSERT_NE(sounds, nullptr);
    ClearMeters();
    Simulate(0.5f);
    EXPECT_EQ(Heard("CrateThud").frames, 0u) << "resting cargo is quiet";

    float last = 0.0f;
    // Speeds rise, and each audible peak must beat the one before by a fifth: if 5 gives 0.10,
    // then 9 must give more than 0.12. The first audible one is compared with zero.
    for (float speed : {2.0f, 5.0f, 9.0f, 14.0f}) {
        SCOPED_TRACE(speed);
        ClearMeters();
        sounds->PlayThud(speed);
        Simulate(0.3f);
        const float peak = Heard("CrateThud").peak;
        // The threshold is read from the component, so changing it moves a speed to the other
        // branch without breaking the test.
        if (speed < sounds->m_minThudSpeed) {
            EXPECT_EQ(Heard("CrateThud").frames, 0u) << "a touch below the least speed is silent";
        } else {
            EXPECT_GT(peak, last * 1.2f) << "a harder landing is louder";
            last = peak;
        }
    }
    // No frame runs between these calls, so no thud can end in the meantime and the count has to
    // stop at the cap.
    for (int i = 0; i < 10; ++i) sounds->PlayThud(12.0f);
    EXPECT_EQ(sounds->ThudsPlaying(), sounds->m_maxThuds);
}

TEST_F(SoundLayerTest, TheEngineAnswersTheThrottleNotOnlyTheSpeed) {
    StartDriving();
    auto* engineSound = TruckCtl()->gameObject()->GetComponentInChildren<EngineSound>();
    ASSERT_NE(engineSound, nullptr);
    // Taken before the throttle is held, as the base for the climb.
    const float idle = engineSound->Revs();
    Hold(true);
    Simulate(0.4f);
    EXPECT_GT(engineSound->Revs(), idle + 0.15f) << "holding makes it climb before the speed has grown";
    // Held to a high speed: still climbing past speed 45, where the old note went flat.
    float at45 = -1.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Minus one means speed 45 has not been reached. The revs are stored once, on the
            // first frame at or above it, and later frames leave them alone. If the level finishes
            // too early, the value stays negative and the assertion after the wait fails.
            if (at45 < 0.0f && TruckCtl()->Speed() >= 45.0f) at45 = engineSound->Revs();
            return TruckCtl()->Speed() >= 70.0f || TruckCtl()->HasFinished();
        },
        20.0f));
    ASSERT_GE(at45, 0.0f);
    const float held = engineSound->Revs();
    EXPECT_GT(held, at45 + 0.05f);
    const float speed = TruckCtl()->Speed();
    Hold(false);
    Simulate(1.0f);
    EXPECT_LT(engineSound->Revs(), held - 0.2f) << "letting go brings it down";
    // Revs and speed are checked together: a truck that had simply braked hard would lose revs
    // too, so it must keep over 60 percent of its speed.
    EXPECT_GT(TruckCtl()->Speed(), speed * 0.6f) << "while the truck still rolls fast";
}

/// The train levels (`--scene train/TrainMain`, fresh saved state): the same layer, with chuffs,
/// the wheels' screech in the danger band and a crash when the train leaves the rails.
class TrainSoundTest : public SoundLayerTest {
protected:
    // Returns null on failure because gtest's ASSERT macros need a void function; callers assert
    // on the result. The step lets the level register its train before it is asked for.
    Train* LaunchTrain() {
        if (!engine::SceneManager::LoadScene("train/TrainMain")) return nullptr;
        Step();
        return Gm() ? Gm()->GetTrain() : nullptr;
    }
};

TEST_F(TrainSoundTest, ADrivenTrainChuffsAndItsFinishPlaysTheStingOverTheDrivingLoop) {
    Train* train = LaunchTrain();
    ASSERT_NE(train, nullptr);
    Simulate(1.5f);
    EXPECT_GT(Heard("MusicMenu").Rms(), 0.01f);
    EXPECT_EQ(Heard("Chuff").frames, 0u) << "a waiting train makes no steam";
    ClearMeters();
    TapStart();
    auto* sounds = train->GetComponent<TrainSounds>();
    ASSERT_NE(sounds, nullptr);
    // Held, but let go before a bend throws it past half its safe maximum (as the bot drives).
    ASSERT_TRUE(RunUntil(
        [&] {
            // The throttle is decided anew on each frame. With a warning maximum of 10 it is held
            // below 5 and released from 5 upwards, so the train slows in a bend and picks up again
            // after it.
            Hold(train->RawCentripetalAcceleration() < 0.5f * train->MaxWarningAcceleration());
            return train->HasFinished() || train->HasFallenOff();
        },
        120.0f));
    Hold(false);
    ASSERT_TRUE(train->HasFinished());
    EXPECT_GT(sounds->ChuffCount(), 20);
    EXPECT_GT(Heard("Chuff").peak, 0.05f);
    EXPECT_GT(Heard("MusicMain").Rms(), 0.01f);
    Simulate(0.5f);
    EXPECT_GT(Heard("Success").peak, 0.1f);
    // The meter has run since before the start, so this covers the whole drive.
    EXPECT_EQ(Heard("Crash").frames, 0u);
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 10.0f));
    EXPECT_GT(Heard("Bang").peak, 0.02f);
}

TEST_F(TrainSoundTest, HoldingThroughTheBendsScreechesThenCrashesAndTheLevelIsLost) {
    Train* train = LaunchTrain();
    ASSERT_NE(train, nullptr);
    TapStart();
    auto* sounds = train->GetComponent<TrainSounds>();
    float loudest = 0.0f;
    Hold(true);
    ASSERT_TRUE(RunUntil(
        [&] {
            // The loudest value is kept frame by frame, since the volume at the moment the train
            // falls need not be the highest.
            loudest = std::max(loudest, sounds->ScreechVolume());
            // Finishing ends the wait as well, so a train that stays on the rails fails at the
            // next assertion without using up the 120 seconds.
            return train->HasFallenOff() || train->HasFinished();
        },
        120.0f));
    ASSERT_TRUE(train->HasFallenOff()) << "held flat out, the train leaves the rails";
    EXPECT_GT(loudest, 0.5f) << "the screech swelled in the danger band before";
    EXPECT_GT(Heard("Screech").peak, 0.05f);
    Simulate(0.5f);
    EXPECT_GT(Heard("Crash").peak, 0.1f);
    EXPECT_TRUE(sounds->Crashed());
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 5.0f));
    Simulate(0.5f);
    EXPECT_GT(Heard("Fail").peak, 0.1f);
    EXPECT_EQ(Heard("Success").frames, 0u);
}

} // namespace
