// The particle effects of the shipped content: the truck's exhaust smokes only while it thrusts,
// and the finishing gate lets the fireworks off as the truck drives through it.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/Track.h"
#include "game/vehicles/TruckController.h"
#include "tests/support/game/GameFixture.h"

namespace {

class EffectsTest : public GameFixture {
protected:
    engine::ParticleSystem* Exhaust() {
        engine::Transform* t = TruckCtl() ? TruckCtl()->transform()->Find("Exhaust") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    }
    engine::GameObject* Fireworks() {
        engine::Transform* finish = Track::Instance()->transform()->Find("FinishLine(Clone)");
        engine::Transform* fw = finish ? finish->Find("Fireworks") : nullptr;
        return fw ? fw->gameObject() : nullptr;
    }
    int FireworkSparks() {
        int n = 0;
        for (auto* ps : Fireworks()->GetComponentsInChildren<engine::ParticleSystem>()) n += ps->particleCount();
        return n;
    }
};

} // namespace

TEST_F(EffectsTest, ExhaustSmokesWhileThrustingAndClearsWhenCoasting) {
    Launch();
    ASSERT_NE(Exhaust(), nullptr);
    Hold(true); // before the start: no thrust, no smoke
    Simulate(0.5f);
    EXPECT_EQ(Exhaust()->particleCount(), 0);
    Tap();
    Simulate(0.5f);
    const float early = Exhaust()->emission().rateOverTime;
    EXPECT_GE(early, 30.0f);
    EXPECT_GT(Exhaust()->particleCount(), 5);
    Simulate(1.0f);
    EXPECT_GT(Exhaust()->emission().rateOverTime, early + 5.0f) << "thicker as the truck speeds up";
    Hold(false);
    Simulate(2.0f); // longer than a puff lives
    EXPECT_EQ(Exhaust()->emission().rateOverTime, 0.0f);
    EXPECT_EQ(Exhaust()->particleCount(), 0);
    EXPECT_GT(TruckCtl()->Speed(), 0.0f) << "still coasting";
}

TEST_F(EffectsTest, FireworksGoOffAsTheTruckDrivesThroughTheFinishingGate) {
    Launch();
    ASSERT_NE(Fireworks(), nullptr);
    EXPECT_FALSE(Fireworks()->activeSelf());
    Tap();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 60.0f));
    Hold(false);
    // Success is decided at the finish position; the gate stands a little further on.
    EXPECT_FALSE(Fireworks()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return Fireworks()->activeSelf(); }, 5.0f));
    const float gate = Track::Instance()->FinishPos() + 8.0f;
    EXPECT_GT(TruckCtl()->DistanceAlongSpline(), gate - 6.0f);
    Simulate(2.0f);
    EXPECT_GT(FireworkSparks(), 50);
}
