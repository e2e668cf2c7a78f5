// The spinning coin: its starting angle (in step, or offset by where it stands), the spin, and
// collecting it.
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CoinPickup.h"
#include "tests/game/cargo/PickupFixture.h"

namespace {

class CoinPickupTest : public PickupTest {
protected:
    /// A coin object at `position` whose model child starts turned 30 degrees about y and tilted
    /// 10 degrees about x, with a hidden burst child.
    CoinPickup* MakeCoin(const glm::vec3& position, bool inSync) {
        engine::GameObject* root = engine::GameObject::Create("Coin");
        root->transform()->SetPosition(position);
        engine::GameObject* model = engine::GameObject::Create("Model", root->transform());
        // The tilt about x shows whether the spin leaves the other angles alone; the 30 degrees
        // about y show whether the starting angle replaces the model's own.
        model->transform()->SetLocalEulerAngles({10, 30, 0});
        engine::GameObject* burst = engine::GameObject::Create("Burst", root->transform());
        burst->SetActive(false);
        // The fields are filled in before a frame has run, because the starting angle is worked
        // out from them in the coin's first run.
        auto* coin = root->AddComponent<CoinPickup>();
        coin->m_coin = model;
        coin->m_collectParticleSystem = burst;
        coin->m_rotationSpeed = 90.0f;
        // Degrees per unit of |x| + |z|. The height plays no part.
        coin->m_rotationOffset = 2.0f;
        coin->m_rotateInSync = inSync;
        return coin;
    }
    static float Yaw(const CoinPickup* coin) { return coin->m_coin->transform()->localEulerAngles().y; }
    /// Angle b - a wrapped into [-180, 180).
    static float Apart(float a, float b) {
        // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again
        // to get a value from 0 up. From 350 to 10: -340 + 180 = -160, then 200, then 20, the
        // short way round.
        return std::fmod(std::fmod(b - a + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f;
    }
};

TEST_F(CoinPickupTest, CoinsInStepStartAtZeroOthersByWhereTheyStandAndKeepTheirDifference) {
    CoinPickup* synced = MakeCoin({3, 0, -4}, true);
    CoinPickup* a = MakeCoin({3, 0, -4}, false);   // (3 + 4) x 2 = 14 degrees
    CoinPickup* b = MakeCoin({-10, 5, 20}, false); // (10 + 20) x 2 = 60 degrees
    Step();                                        // first run, then one frame of spin (90 / 60 = 1.5 degrees)
    // 0 + 1.5. The model's own 30 degrees are gone, or this would read 31.5.
    EXPECT_NEAR(Yaw(synced), 1.5f, 1e-3f);
    EXPECT_NEAR(Yaw(a), 15.5f, 1e-3f);
    EXPECT_NEAR(Yaw(b), 61.5f, 1e-3f);
    EXPECT_NEAR(synced->m_coin->transform()->localEulerAngles().x, 10.0f, 1e-3f) << "only the y angle changes";
    Step(59);
    // 60 frames of 1.5 degrees. The tolerance is wider than above because the rounding of 60
    // additions piles up.
    EXPECT_NEAR(Apart(Yaw(synced), 90.0f), 0.0f, 1e-2f) << "90 degrees in one second";
    // 60 - 14 = 46, as at the start: coins out of step keep their distance since they turn at the
    // same speed.
    EXPECT_NEAR(Apart(Yaw(a), Yaw(b)), 46.0f, 1e-2f);
}

TEST_F(CoinPickupTest, CollectingHidesTheCoinShowsTheBurstAndRemovesItTwoSecondsLater) {
    CoinPickup* coin = MakeCoin({0, 0, 0}, true);
    Step();
    engine::GameObject* model = coin->m_coin.Get();
    engine::GameObject* burst = coin->m_collectParticleSystem.Get();
    // A Ref turns null when its object is destroyed, so it can be asked after the removal, when a
    // raw pointer would dangle.
    engine::Ref<engine::GameObject> root = coin->gameObject();
    coin->Collect();
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(burst->activeSelf());
    // Collecting again must not upset the removal, which is still expected after the same two
    // seconds.
    coin->Collect();
    Simulate(1.9f);
    ASSERT_NE(root.Get(), nullptr) << "still there before two seconds";
    // 1.9 + 0.2 = 2.1 s, so the two checks enclose the two-second mark.
    Simulate(0.2f);
    EXPECT_EQ(root.Get(), nullptr);
}

TEST_F(CoinPickupTest, TheShippedCoinIsCollectedByAVehicleDrivingThroughIt) {
    // Loads the real template, so the asserts below also check that its two object fields are
    // wired up and that its burst starts hidden.
    engine::GameObject* go = engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/pickups/Coin"),
                                                 glm::vec3(0, 0, 20), glm::quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    engine::Ref<engine::GameObject> root = go;
    CoinPickup* coin = go->GetComponent<CoinPickup>();
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->m_coin.Get(), nullptr);
    ASSERT_NE(coin->m_collectParticleSystem.Get(), nullptr);
    EXPECT_FALSE(coin->m_collectParticleSystem->activeSelf());

    engine::GameObject* vehicle = engine::GameObject::Create("Vehicle");
    vehicle->SetLayer(engine::Layers::NameToLayer("Vehicle"));
    vehicle->transform()->SetPosition({0, 1, 0});
    vehicle->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 4});
    // Kinematic, so the position set in each frame alone moves the vehicle and neither gravity nor
    // contacts change its course.
    vehicle->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // One unit per frame is less than the box's length of 4, so the vehicle can't jump over the
    // coin. Its front is at i + 2 and reaches the coin's centre at z = 20 when i is 18, well
    // before the limit of 60.
    for (int i = 0; i < 60 && !coin->Collected(); ++i) {
        vehicle->transform()->SetPosition({0, 1, static_cast<float>(i)});
        Step();
    }
    ASSERT_TRUE(coin->Collected());
    EXPECT_FALSE(coin->m_coin->activeSelf());
    EXPECT_TRUE(coin->m_collectParticleSystem->activeSelf());
    Simulate(2.1f);
    EXPECT_EQ(root.Get(), nullptr);
}

} // namespace
