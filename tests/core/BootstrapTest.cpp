/*
 * Boots the core services in a headless world and checks what they create, store and announce.
 * Boot() wakes a Bootstrap, which calls the factories set in SetUp and fills ServiceHub; the tests
 * then read the results through Core(). The hub, the factories, the events, the clock and the
 * preferences are static state shared by the tests, so the fixture puts them in order before and
 * after each one. Tests of a later launch clear the runtime, the hub and the bootstrap but keep
 * the preferences, then boot again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "core/utils/TimeUtils.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "savedata/BucketUseStats.h"
#include "savedata/SaveDataManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using VTCore::Bootstrap;
using VTCore::ServiceHub;
using VTCore::SaveData::BucketUseStats;

/// Stand-ins for the kit's managers, created through the factories as the kit's would be.
struct FakeAudio : VTCore::IAudioManager {
    engine::Component* audioInterface = nullptr;
    bool initialised = false;
    bool music = true, sfx = true;
    void Initialise(engine::Component* i) override {
        audioInterface = i;
        initialised = true;
    }
    bool MusicEnabled() const override { return music; }
    void SetMusicEnabled(bool e) override { music = e; }
    bool SFXEnabled() const override { return sfx; }
    void SetSFXEnabled(bool e) override { sfx = e; }
    const VTAudio::AudioSoundList* AudioSoundList() const override { return nullptr; }
    void Play(const VTAudio::AudioClipReference&, int, uint64_t, bool, bool, std::function<void()>, float) override {}
    void PlayOneShot(const VTAudio::AudioClipReference&, int, float, float) override {}
    void Stop(int) override {}
};
// Also a Component, because the haptics factory adds its manager to a game object; the audio
// factory returns a shared object that belongs to none.
struct FakeHaptics : engine::Component, VTCore::IHapticsManager {
    bool initialised = false;
    void Initialise() override { initialised = true; }
    void Trigger(HapticType) override {}
    void TriggerBurst(int, float, HapticType) override {}
    bool Supported() const override { return true; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
};

/// Records, when it wakes, its object's name and whether the core services were already there.
struct WakeProbe : engine::Component {
    // Static, so the names from several probes land in one list in the order they woke.
    static inline std::vector<std::string> s_woken;
    static inline bool s_servicesWereReady = true;
    void Awake() override {
        s_woken.push_back(gameObject()->name());
        // One probe that wakes before the hub is filled turns this false for the rest of the test.
        s_servicesWereReady = s_servicesWereReady && ServiceHub::Instance().Core() != nullptr;
    }
};

class BootstrapTest : public ::testing::Test {
protected:
    // The factories go in before Reset, which leaves them in place, so a test can call
    // Bootstrap::ResetForTests to imitate a new process without setting them again.
    void SetUp() override {
        // The store sits above the core and is made through its factory, as the game registers it.
        Bootstrap::SetSaveDataStoreFactory([] { return std::make_shared<VTCore::SaveData::SaveDataManager>(); });
        Bootstrap::SetAudioManagerFactory([] { return std::make_shared<FakeAudio>(); });
        Bootstrap::SetHapticsManagerFactory(
            [](GameObject* go) -> engine::Component* { return go->AddComponent<FakeHaptics>(); });
        Reset();
        // The clock reads m_now anew at each call, so a test moves time by changing the field. The
        // lambda holds this, so TearDown has to take it out before the fixture is gone.
        VTCore::Utils::TimeUtils::SetClockForTests([this] { return m_now; });
    }
    void TearDown() override {
        Reset();
        Bootstrap::SetAudioManagerFactory({});
        Bootstrap::SetHapticsManagerFactory({});
        Bootstrap::SetSaveDataStoreFactory({});
        VTCore::Utils::TimeUtils::SetClockForTests({});
    }
    void Reset() {
        engine::Runtime::Get().Clear();
        ServiceHub::ResetForTests();
        Bootstrap::ResetForTests();
        VTCore::CoreEvents::ResetForTests();
        // With no preferences left, the first boot in a test counts as a first install.
        PlayerPrefs::DeleteAll();
        WakeProbe::s_woken.clear();
        WakeProbe::s_servicesWereReady = true;
    }

    /// A boot object as a scene would hold it: fields set before it wakes.
    Bootstrap* Boot(const std::vector<GameObject*>& executionOrder = {}) {
        auto& rt = engine::Runtime::Get();
        // A component added to an active object wakes at once. With activation held back, the
        // execution list can be filled first; otherwise Bootstrap would wake with an empty one.
        rt.SuspendActivation();
        GameObject* go = GameObject::Create("Boot");
        Bootstrap* boot = go->AddComponent<Bootstrap>();
        for (GameObject* o : executionOrder) boot->m_sceneExecutionOrder.emplace_back(o);
        rt.ResumeActivation();
        rt.ActivateTree(go);
        return boot;
    }

    // Valid only after Boot: before that the hub's Core() is null and must not be dereferenced.
    VTCore::CoreAccess& Core() { return *ServiceHub::Instance().Core(); }

    int CountObjects(const std::string& name) {
        int n = 0;
        for (GameObject* go : engine::Runtime::Get().AllObjects()) n += go->name() == name;
        return n;
    }

    haul::test::HeadlessWorld m_world;
    int64_t m_now = 1'700'000'000'000;
};

TEST_F(BootstrapTest, HubIsEmptyUntilTheBootRuns) {
    EXPECT_EQ(ServiceHub::Instance().Core(), nullptr);
    EXPECT_EQ(ServiceHub::Instance().Audio(), nullptr);
    EXPECT_EQ(ServiceHub::Instance().Haptics(), nullptr);
    Boot();
    EXPECT_NE(ServiceHub::Instance().Core(), nullptr);
    EXPECT_NE(ServiceHub::Instance().Audio(), nullptr);
    EXPECT_NE(ServiceHub::Instance().Haptics(), nullptr);
    EXPECT_NE(Core().GetSaveDataManager(), nullptr);
    EXPECT_NE(Core().GetUseStats(), nullptr);
    EXPECT_NE(Core().GetDeviceSettings(), nullptr);
    EXPECT_TRUE(static_cast<FakeAudio*>(ServiceHub::Instance().Audio()->Manager())->initialised);
    EXPECT_TRUE(dynamic_cast<FakeHaptics*>(ServiceHub::Instance().Haptics()->Manager())->initialised);
}

TEST_F(BootstrapTest, WithoutKitFactoriesAudioAndHapticsAreAbsentAndReadDefaults) {
    // Takes out the factories SetUp put in, before Bootstrap asks for them.
    Bootstrap::SetAudioManagerFactory({});
    Bootstrap::SetHapticsManagerFactory({});
    Boot();
    EXPECT_NE(ServiceHub::Instance().Core(), nullptr);
    EXPECT_EQ(ServiceHub::Instance().Audio(), nullptr);
    EXPECT_EQ(ServiceHub::Instance().Haptics(), nullptr);
}

TEST_F(BootstrapTest, SecondBootRemovesItselfAndLeavesTheServicesAlone) {
    Boot();
    VTCore::CoreAccess* core = ServiceHub::Instance().Core();
    VTCore::AudioAccess* audio = ServiceHub::Instance().Audio();
    VTCore::IHapticsManager* haptics = ServiceHub::Instance().Haptics()->Manager();
    // Kept to show that the second boot does not count itself as another launch.
    int boots = Core().GetInt(BucketUseStats::STATS_BOOT_COUNT, 0);

    Bootstrap* second = Boot();
    // Destruction is marked at once, while the object itself goes during the step below, so the
    // counts are taken after it.
    EXPECT_TRUE(second->gameObject()->IsDestroying());
    EXPECT_EQ(ServiceHub::Instance().Core(), core);
    EXPECT_EQ(ServiceHub::Instance().Audio(), audio);
    EXPECT_EQ(ServiceHub::Instance().Haptics()->Manager(), haptics);
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT, 0), boots);
    m_world.Step();
    EXPECT_EQ(CountObjects("Boot"), 1);
    EXPECT_EQ(CountObjects("Haptics"), 1);
    EXPECT_EQ(CountObjects("DeviceSettingsManager"), 1);
    EXPECT_EQ(CountObjects("AppDelegateLoudspeaker"), 1);
}

TEST_F(BootstrapTest, ExecutionListIsSwitchedOnInOrderOnceServicesExist) {
    std::vector<GameObject*> order;
    for (const char* name : {"Managers", "Camera", "GameManager"}) {
        GameObject* go = GameObject::Create(name);
        // Inactive before the probe is added, so Awake waits until Bootstrap switches the object
        // on.
        go->SetActive(false);
        go->AddComponent<WakeProbe>();
        order.push_back(go);
    }
    Boot(order);
    // Also proves that the probes woke at all; the ready flag starts true and would stay so
    // without them.
    EXPECT_EQ(WakeProbe::s_woken, (std::vector<std::string>{"Managers", "Camera", "GameManager"}));
    EXPECT_TRUE(WakeProbe::s_servicesWereReady);
    for (GameObject* go : order) EXPECT_TRUE(go->activeSelf());
}

TEST_F(BootstrapTest, BootObjectAndCreatedServicesSurviveSceneLoads) {
    Bootstrap* boot = Boot();
    EXPECT_EQ(boot->gameObject()->scene()->name(), "DontDestroyOnLoad");
    for (GameObject* go : engine::Runtime::Get().AllObjects()) {
        const std::string& n = go->name();
        if (n == "Haptics" || n == "DeviceSettingsManager" || n == "AppDelegateLoudspeaker") {
            EXPECT_EQ(go->scene()->name(), "DontDestroyOnLoad") << n;
        }
    }
}

TEST_F(BootstrapTest, FirstBootStoresInstallFacts) {
    Boot();
    EXPECT_EQ(Core().GetLong(BucketUseStats::STATS_INSTALL_TIME, 0), m_now);
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT, 0), 1);
    EXPECT_EQ(Core().GetString(BucketUseStats::CURRENT_INSTALL_VERSION, ""), "0.0.1.0");
    EXPECT_EQ(Core().GetString(BucketUseStats::ORIGINAL_INSTALL_VERSION, ""), "0.0.1.0");
    // The version check runs after the count, and a first boot is a version change.
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT_THIS_VERSION, -1), 0);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_SESSION_COUNT_THIS_VERSION, -1), 0);
}

TEST_F(BootstrapTest, LaterBootsOfTheSameVersionCountOnAndKeepTheInstallFacts) {
    Boot();
    Core().SetString(BucketUseStats::ORIGINAL_INSTALL_VERSION, "0.0.0.9");
    // The store goes away with the hub below, so the change has to reach the preferences first.
    ServiceHub::Instance().Core()->SaveBucketData();
    int64_t installed = m_now;

    // A new process over the same preferences.
    engine::Runtime::Get().Clear();
    // Reset() would not do here, as it also deletes the preferences the second boot must find.
    ServiceHub::ResetForTests();
    Bootstrap::ResetForTests();
    // Moves the clock so that a rewritten install time would differ from the first.
    m_now += 60'000;
    Boot();
    EXPECT_EQ(Core().GetLong(BucketUseStats::STATS_INSTALL_TIME, 0), installed);
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT, 0), 2);
    // The first boot left this at 0 as a version change; the second, with the same version, adds
    // 1.
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT_THIS_VERSION, 0), 1);
    EXPECT_EQ(Core().GetString(BucketUseStats::ORIGINAL_INSTALL_VERSION, ""), "0.0.0.9");
}

TEST_F(BootstrapTest, PauseThenResumeStampsThePauseAndCountsASession) {
    Boot();
    int sessions = Core().GetInt(BucketUseStats::STATS_SESSION_COUNT, 0);
    int sessionsThisVersion = Core().GetInt(BucketUseStats::STATS_SESSION_COUNT_THIS_VERSION, 0);
    int64_t pausedAt = m_now;
    engine::Runtime::Get().SetApplicationPaused(true);
    // Time passes between pause and resume, so the finish stamp (the pause) and the new session
    // start (the resume) differ.
    m_now += 5 * 60'000;
    engine::Runtime::Get().SetApplicationPaused(false);

    EXPECT_EQ(Core().GetUseStats()->GetLastSessionFinishedTimeStamp(), pausedAt);
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_SESSION_COUNT, 0), sessions + 1);
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_SESSION_COUNT_THIS_VERSION, 0), sessionsThisVersion + 1);
    EXPECT_EQ(Core().GetUseStats()->m_sessionStartTime, m_now);
}

TEST_F(BootstrapTest, LastSessionStampReadsZeroUnlessItIsDecimalText) {
    Boot();
    auto* store = dynamic_cast<VTCore::SaveData::SaveDataManager*>(Core().GetSaveDataManager());
    ASSERT_NE(store, nullptr);
    const char* key = BucketUseStats::STATS_SESSION_FINISHED_TIME_STAMP;
    struct Case {
        VTCore::SaveData::SaveValue stored;
        int64_t expected;
    };
    // The whole text must be a number: 12x gives 0, not 12. An integer 1250 gives 0 too, as the
    // stamp is read as text.
    for (const Case& c : std::vector<Case>{{std::string("1250"), 1250},
                                           {std::string("-7"), -7},
                                           {std::string("12x"), 0},
                                           {std::string(""), 0},
                                           {int32_t(1250), 0}}) {
        store->SetValue(key, "", c.stored);
        EXPECT_EQ(Core().GetUseStats()->GetLastSessionFinishedTimeStamp(), c.expected);
    }
}

// The pause writes the store between the high priority event and the plain one: the key is missing
// in the first and present in the second. Quit keeps the same order.
TEST_F(BootstrapTest, PauseAndQuitWriteTheStoreAndTellListenersInOrder) {
    std::vector<std::string> heard;
    struct Listener {
        std::vector<std::string>* heard;
        void HighPause(bool p) { heard->push_back(std::string("high pause ") + (p ? "1" : "0") + Stored()); }
        void Pause(bool p) { heard->push_back(std::string("pause ") + (p ? "1" : "0") + Stored()); }
        void HighQuit() { heard->push_back("high quit" + Stored()); }
        void Quit() { heard->push_back("quit" + Stored()); }
        // Adds to each entry whether the bucket was in the preferences when the listener was
        // called, which places the write between two events.
        static std::string Stored() { return PlayerPrefs::HasKey(BucketUseStats::BUCKET_KEY) ? " stored" : ""; }
    } listener{&heard};
    VTCore::CoreEvents::HighPriorityPause.Subscribe({&listener, &Listener::HighPause});
    VTCore::CoreEvents::Pause.Subscribe({&listener, &Listener::Pause});
    VTCore::CoreEvents::HighPriorityQuit.Subscribe({&listener, &Listener::HighQuit});
    VTCore::CoreEvents::Quit.Subscribe({&listener, &Listener::Quit});

    Boot();
    engine::Runtime::Get().SetApplicationPaused(true);
    // Removes what the pause wrote, so a later "stored" has to come from a new write. The resume
    // makes none, hence no mark on its two entries.
    PlayerPrefs::DeleteKey(BucketUseStats::BUCKET_KEY);
    Core().SetInt(BucketUseStats::TOTAL_NUMBER_OF_PLAYS, 3); // a change for the quit to write
    engine::Runtime::Get().SetApplicationPaused(false);
    engine::Runtime::Get().Quit();
    EXPECT_EQ(heard, (std::vector<std::string>{"high pause 1", "pause 1 stored", "high pause 0", "pause 0", "high quit",
                                               "quit stored"}));
}

TEST_F(BootstrapTest, QuitFlushesToTheDatabaseSoANewProcessSeesTheValues) {
    // The process id keeps runs at the same time apart, and leftovers of an earlier run with the
    // same id are removed.
    std::string dir = (std::filesystem::temp_directory_path() / ("haul-boot-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Boot();
    PlayerPrefs::SetInt("LevelNum", 4); // a direct key, flushed with the store
    engine::Runtime::Get().Quit();

    PlayerPrefs::Close();
    engine::Runtime::Get().Clear();
    ServiceHub::ResetForTests();
    Bootstrap::ResetForTests();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum", 0), 4);
    Boot();
    // 1 from the boot before the quit, plus 1 from this one.
    EXPECT_EQ(Core().GetInt(BucketUseStats::STATS_BOOT_COUNT, 0), 2);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

} // namespace
