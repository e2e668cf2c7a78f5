/*
 * Counts the vibration pulses of a train that is driven and then derailed. The fixture adds a
 * recording component to the test scene and registers it with the service hub, and the test reads
 * what the train sent from the recorder's list. Registration comes before the train is spawned, so
 * the recorder is in place for its first frame.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/IHapticsManager.h"
#include "core/ServiceHub.h"
#include "engine/scene/GameObject.h"
#include "tests/game/train/TrainFixture.h"
#include "tests/game/train/TrainTestAccess.h"

namespace {

using Haptic = VTCore::IHapticsManager::HapticType;

/// Stands in for the kit's haptics manager: records every pulse.
class RecordingHaptics : public engine::Component, public VTCore::IHapticsManager {
public:
    void Initialise() override {}
    void Trigger(HapticType type) override { pulses.push_back(type); }
    void TriggerBurst(int, float, HapticType) override {}
    bool Supported() const override { return true; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    int Count(HapticType type) const {
        int n = 0;
        for (HapticType t : pulses) n += t == type;
        return n;
    }
    std::vector<HapticType> pulses;
};

} // namespace

class TrainHapticsTest : public TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        m_haptics = engine::GameObject::Create("Haptics")->AddComponent<RecordingHaptics>();
        VTCore::ServiceHub::Instance().InitialiseHapticsServiceHub(m_haptics);
    }
    RecordingHaptics* m_haptics = nullptr;
};

TEST_F(TrainHapticsTest, ChuffsFasterWithSpeedOnlyWhileDrivenAndThumpsOnceOnDerailing) {
    Train* train = SpawnTrain(MakeStraight(5000.0f));
    StartDriving();
    // The counts come from the gap between pulses: 6 in 3 s is one every 0.5 s at rest, 12 is one
    // every 0.25 s at speed 20, and speed 60 gets no more than that.
    struct Case {
        float speed;
        bool held;
        int chuffs; // light pulses in 3 s
    } cases[] = {{0.0f, true, 6}, {10.0f, true, 9}, {20.0f, true, 12}, {60.0f, true, 12}, {30.0f, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " held " << c.held);
        Hold(c.held);
        Step(); // settle the hold and the timer's phase
        m_haptics->pulses.clear();
        for (int i = 0; i < 180; ++i) {
            // Written before every frame, since the running train would otherwise change its own
            // speed and with it the pulse rate.
            TrainTestAccess::SetSpeed(*train, c.speed);
            Step();
        }
        EXPECT_NEAR(m_haptics->Count(Haptic::LIGHT), c.chuffs, 1);
    }
    Hold(false);
    m_haptics->pulses.clear();
    train->FallOff();
    train->FallOff();
    Step(10);
    // Comparing the whole list also rules out a light pulse during the ten frames after the
    // derailment.
    EXPECT_EQ(m_haptics->pulses, std::vector<Haptic>{Haptic::HEAVY});
}
