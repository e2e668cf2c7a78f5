/*
 * Checks the haptics manager from trigger to back end, with pulses recorded together with their
 * game time instead of being felt. The fixture builds a save store, the core services and then the
 * manager, and publishes the manager through the service hub, so tests can reach it directly or as
 * the game does. Triggers, bursts and presses on controls end up in one pulse list, and stepping
 * the world moves the bursts along. Further tests swap in the platform back end with virtual
 * controllers, or drive the rumble class alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ServiceHub.h"
#include "engine/input/GameControllers.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "kit/haptics/HapticToggleWidget.h"
#include "kit/haptics/HapticsManager.h"
#include "kit/haptics/HapticsRumble.h"
#include "savedata/SaveDataManager.h"
#include "tests/support/HeadlessWorld.h"

using engine::GameObject;
using VTHaptics::HapticsManager;

namespace {

struct Pulse {
    int type;
    double time;
};

/// Records every pulse it is asked for, with the game time.
class FakeHaptics : public HapticsBase {
public:
    // The list is borrowed, not owned, so it must outlive the back end. Several back ends can
    // write to the same list when a test swaps them.
    FakeHaptics(std::vector<Pulse>* pulses, bool supported) : m_pulses(pulses), m_supported(supported) {}
    bool IsSupported() override { return m_supported; }
    // The kind is stored as the bare number it arrives as, so tests can compare it with the enum
    // values. Game time makes gaps depend on simulated frames and not on the speed of the machine.
    void Trigger(int type) override { m_pulses->push_back({type, engine::Time::timeAsDouble()}); }

private:
    std::vector<Pulse>* m_pulses;
    bool m_supported;
};

class FakeRumble : public engine::ControllerRumble {
public:
    explicit FakeRumble(std::vector<HapticsRumble::Pulse>* sent) : m_sent(sent) {}
    // Reports success, as a controller with motors would, and keeps the strengths and length
    // exactly as sent.
    bool Rumble(float low, float high, int ms) override {
        m_sent->push_back({low, high, ms});
        return true;
    }
    const char* Name() const override { return "fake pad"; }

private:
    std::vector<HapticsRumble::Pulse>* m_sent;
};

/// The manager on its "Haptics" object over a recording back end, with the core services on a
/// memory-only save store, reachable through the hub as the game reaches it.
class HapticsTest : public ::testing::Test {
protected:
    static constexpr float DT = 0.001f; // fine steps, so gaps are measured closely

    HapticsTest() : m_world(DT) {
        // The store is emptied before the services are built, so the haptics setting begins
        // unsaved and reads as its default.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        VTCore::ServiceHub::ResetForTests();
        m_store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        m_store->Initialise(nullptr);
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(m_store, nullptr, nullptr, nullptr, nullptr, nullptr));
        m_manager = GameObject::Create("Haptics")->AddComponent<HapticsManager>();
        // The manager owns this back end but writes through it into the fixture's list, which
        // stays readable after a swap.
        m_manager->Initialise(std::make_unique<FakeHaptics>(&m_pulses, true));
        VTCore::ServiceHub::Instance().InitialiseHapticsServiceHub(m_manager);
    }
    ~HapticsTest() override {
        // This runs before the members are destroyed, so the manager and its back end go while the
        // pulse list they point to still exists.
        engine::Input::Reset();
        engine::Runtime::Get().Clear();
        VTCore::ServiceHub::ResetForTests();
    }

    std::vector<double> BurstTimes(uint64_t seed) {
        // The seed is set right before the burst, so no other random draw comes between them and
        // the gaps depend on the seed alone.
        engine::Random::InitState(seed);
        m_pulses.clear();
        m_manager->TriggerBurst(15, 0.1f, HapticsManager::MEDIUM);
        // Fifteen waits of at most 0.1 s, each up to a frame late, take about 1.5 s, so 2 s lets
        // the whole burst and its last wait finish.
        m_world.Simulate(2.0f);
        std::vector<double> t;
        for (auto& p : m_pulses) t.push_back(p.time);
        return t;
    }

    /// One frame in which the pointer goes down with `selected` as the event system's selection.
    void PressOn(GameObject* selected) {
        engine::EventSystem events; // current, not ticking: the selection stays as set
        events.SetSelectedGameObject(selected);
        // The scripted channel stands in for a finger or button, and the step lets the manager see
        // the change from up to down. The reset then lets go, so the next call counts as a fresh
        // press.
        engine::Input::SetHeld(engine::InputChannel::Scripted, true);
        m_world.Step();
        engine::Input::Reset();
    }

    haul::test::HeadlessWorld m_world;
    std::shared_ptr<VTCore::SaveData::SaveDataManager> m_store;
    HapticsManager* m_manager = nullptr;
    std::vector<Pulse> m_pulses;
};

TEST_F(HapticsTest, FreshInstallIsEnabledAndEachTriggerSendsItsKind) {
    EXPECT_TRUE(m_manager->Enabled());
    EXPECT_TRUE(m_manager->Supported());
    // The kinds run without holes from SELECTION, which is 0, to FAIL, which is 7. That makes 8
    // pulses, and each must carry its own number in the order sent. A new kind added to this range
    // needs the count below raised.
    for (int t = HapticsManager::SELECTION; t <= HapticsManager::FAIL; ++t)
        VTCore::ServiceHub::Instance().Haptics()->Trigger(static_cast<HapticsManager::HapticType>(t));
    ASSERT_EQ(m_pulses.size(), 8u);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(m_pulses[t].type, t);
}

TEST_F(HapticsTest, DefaultBurstGivesFifteenPulsesWithGapsUpToATenth) {
    std::vector<double> times = BurstTimes(7);
    ASSERT_EQ(times.size(), 15u);
    for (const Pulse& p : m_pulses) EXPECT_EQ(p.type, HapticsManager::MEDIUM);
    double spread = 0.0;
    // Fifteen pulses have fourteen gaps between them, so the loop starts at the second one.
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        EXPECT_GE(gap, 0.0) << i;
        EXPECT_LE(gap, 0.1 + 2 * DT) << i; // a wait ends on the first frame past it
        // Gaps of exactly 0.05 s would add nothing here. Gaps spread evenly from 0 to 0.1 s add
        // about 0.025 each, so roughly 0.35 in all, well over the limit of 0.05.
        spread += std::abs(gap - 0.05);
    }
    EXPECT_GT(spread, 0.05);                                      // the gaps are random, not one fixed value
    EXPECT_EQ(engine::Runtime::Get().RunningCoroutineCount(), 0); // ended after the last wait
}

TEST_F(HapticsTest, BurstsRepeatForTheSameSeed) {
    std::vector<double> a = BurstTimes(42);
    // The two bursts start at different game times, so each is shifted to begin at 0 before they
    // are compared. The copy keeps the start time while the loop changes the list in place.
    std::vector<double> a0 = a;
    for (double& t : a) t -= a0.front();
    std::vector<double> b = BurstTimes(42);
    std::vector<double> b0 = b;
    for (double& t : b) t -= b0.front();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
    std::vector<double> c = BurstTimes(43);
    for (double& t : c) t -= c.front();
    EXPECT_NE(a, c);
}

TEST_F(HapticsTest, NoPulsesForAnEmptyBurst) {
    // Zero and negative amounts must both end without a pulse, even the one a burst would send at
    // its start.
    for (int amount : {0, -3}) {
        m_manager->TriggerBurst(amount, 0.1f, HapticsManager::LIGHT);
        m_world.Step();
    }
    EXPECT_TRUE(m_pulses.empty());
}

TEST_F(HapticsTest, SettingOffSilencesTriggersBurstsAndPressesAndIsSaved) {
    VTCore::ServiceHub::Instance().Haptics()->SetEnabled(false);
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(VTCore::ServiceHub::Instance().Core()->GetInt(HapticsManager::HAPTIC_ENABLED_KEY, -1), 0);
    GameObject* button = GameObject::Create("Button");
    button->AddComponent<engine::Selectable>();
    m_world.Step();

    m_manager->Trigger(HapticsManager::HEAVY);
    // Five waits of at most 0.1 s end within the 1 s simulated below, so the coroutine count must
    // be back to 0 by then.
    m_manager->TriggerBurst(5, 0.1f, HapticsManager::MEDIUM);
    EXPECT_EQ(engine::Runtime::Get().RunningCoroutineCount(), 1); // still waits out its gaps
    PressOn(button);
    m_world.Simulate(1.0f);
    EXPECT_TRUE(m_pulses.empty());
    EXPECT_EQ(engine::Runtime::Get().RunningCoroutineCount(), 0);

    // A burst re-reads the setting before every pulse.
    VTCore::ServiceHub::Instance().Haptics()->SetEnabled(true);
    // Fifty gaps averaging 0.01 s take about half a second, so switching off after 0.1 s falls in
    // the middle of the burst. The 2 s that follow would be enough for all the remaining pulses.
    m_manager->TriggerBurst(50, 0.02f, HapticsManager::MEDIUM);
    m_world.Simulate(0.1f);
    VTCore::ServiceHub::Instance().Haptics()->SetEnabled(false);
    const size_t before = m_pulses.size();
    EXPECT_GT(before, 0u);
    m_world.Simulate(2.0f);
    EXPECT_EQ(m_pulses.size(), before);
}

TEST_F(HapticsTest, UnsupportedOrMissingBackEndTriggersNothing) {
    // Initialise may be called again and replaces the back end. The hub keeps pointing at the same
    // manager, so it sees the new answer at once.
    m_manager->Initialise(std::make_unique<FakeHaptics>(&m_pulses, false));
    EXPECT_FALSE(VTCore::ServiceHub::Instance().Haptics()->GetSupported());
    m_manager->Trigger(HapticsManager::HEAVY);
    m_manager->Initialise(nullptr);
    m_manager->Trigger(HapticsManager::HEAVY);
    EXPECT_TRUE(m_pulses.empty());
    // Headless there is no controller and no vibration motor: the platform back end has
    // nothing to vibrate.
    m_manager->Initialise();
    EXPECT_FALSE(m_manager->Supported());
}

TEST_F(HapticsTest, PressOnASelectableControlGivesOneSelectionPulse) {
    GameObject* button = GameObject::Create("Button");
    button->AddComponent<engine::Selectable>();
    GameObject* tagged = GameObject::Create("Quiet");
    tagged->AddComponent<engine::Selectable>();
    tagged->SetTag(HapticsManager::DONT_TRIGGER_HAPTIC_TAG);
    GameObject* plain = GameObject::Create("Plain");
    m_world.Step();

    PressOn(button);
    ASSERT_EQ(m_pulses.size(), 1u);
    EXPECT_EQ(m_pulses[0].type, HapticsManager::SELECTION);
    m_world.Step(10); // held, not pressed again
    EXPECT_EQ(m_pulses.size(), 1u);
    // A control with the opt-out tag, an object without a Selectable and an empty selection all
    // stay silent. The cast is needed because a braced list in a range loop must have a single
    // element type.
    for (GameObject* go : {tagged, plain, static_cast<GameObject*>(nullptr)}) PressOn(go);
    EXPECT_EQ(m_pulses.size(), 1u);
}

TEST_F(HapticsTest, ToggleWidgetFlipsTheSavedSettingAndItsVisuals) {
    auto* widget = GameObject::Create("Toggle")->AddComponent<VTGameplay::HapticToggleWidget>();
    // Both objects are set before the first step, after which the visuals must already match the
    // saved setting, without a press.
    widget->m_on = GameObject::Create("On");
    widget->m_off = GameObject::Create("Off");
    m_world.Step();
    EXPECT_TRUE(widget->m_on->activeSelf());
    EXPECT_FALSE(widget->m_off->activeSelf());
    widget->OnHapticTogglePressed();
    EXPECT_FALSE(m_manager->Enabled());
    EXPECT_FALSE(widget->m_on->activeSelf());
    EXPECT_TRUE(widget->m_off->activeSelf());
    widget->OnHapticTogglePressed();
    EXPECT_TRUE(m_manager->Enabled());
}

/// The platform back end follows controllers as the input side does: one plugged in after the
/// start rumbles, and once it is unplugged haptics are unsupported again.
TEST_F(HapticsTest, AControllerPluggedInAfterTheStartRumblesUntilUnplugged) {
    // The subsystem may be missing on a build machine, which says nothing about haptics, so the
    // test is skipped there.
    if (!engine::GameControllers::Start()) GTEST_SKIP() << "SDL's game controller subsystem does not start here";
    // The back end is chosen while no controller is present and is not initialised again, so it
    // has to notice later changes by itself.
    m_manager->Initialise();
    EXPECT_FALSE(m_manager->Supported());
    engine::VirtualController pad;
    ASSERT_TRUE(pad.Plug(/*withRumble=*/true));
    // Plugging and unplugging are noticed through a poll, so each change is followed by one before
    // the count is checked.
    engine::GameControllers::Poll();
    ASSERT_EQ(engine::GameControllers::Count(), 1);
    EXPECT_TRUE(m_manager->Supported());
    m_manager->Trigger(HapticsManager::HEAVY);
    VTCore::ServiceHub::Instance().Haptics()->Trigger(HapticsManager::LIGHT);
    // One pulse was sent directly and one through the hub, and both must reach the same
    // controller.
    EXPECT_EQ(pad.rumbles(), 2);
    // The setting still rules.
    m_manager->SetEnabled(false);
    m_manager->Trigger(HapticsManager::HEAVY);
    EXPECT_EQ(pad.rumbles(), 2);
    m_manager->SetEnabled(true);

    pad.Unplug();
    engine::GameControllers::Poll();
    EXPECT_EQ(engine::GameControllers::Count(), 0);
    EXPECT_FALSE(m_manager->Supported());
    // A second one, without motors, gives nothing to rumble.
    engine::VirtualController plain;
    ASSERT_TRUE(plain.Plug());
    engine::GameControllers::Poll();
    EXPECT_FALSE(m_manager->Supported());
    m_manager->Trigger(HapticsManager::HEAVY);
    EXPECT_EQ(plain.rumbles(), 0);
    plain.Unplug();
    engine::GameControllers::Stop();
}

TEST(HapticsRumbleTest, KindsRumbleTheControllerWithTheirOwnStrength) {
    std::vector<HapticsRumble::Pulse> sent;
    HapticsRumble rumble(std::make_unique<FakeRumble>(&sent));
    EXPECT_TRUE(rumble.IsSupported());
    rumble.Trigger(VTCore::IHapticsManager::LIGHT);
    rumble.Trigger(VTCore::IHapticsManager::HEAVY);
    ASSERT_EQ(sent.size(), 2u);
    // The two motor strengths are added, so the kinds may share them out differently as long as
    // HEAVY is stronger overall. It must also last longer.
    EXPECT_LT(sent[0].low + sent[0].high, sent[1].low + sent[1].high);
    EXPECT_LT(sent[0].milliseconds, sent[1].milliseconds);
    EXPECT_FALSE(HapticsRumble(nullptr).IsSupported());
}

} // namespace
