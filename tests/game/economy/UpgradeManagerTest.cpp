/*
 * Runs the upgrade economy against a save store set up in memory and compares exact prices,
 * balances and effects. The fixture clears the shared instances, starts the store, hands it to the
 * service hub and then points the upgrade manager at cost assets it owns itself. The tests move a
 * saved level either by writing its key directly or by buying, and then read what the manager
 * derives from it. Expected values are worked out by hand from the numbers in SetUp, so changing
 * those numbers means recomputing the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/RegisterGameTypes.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/flow/GameplayEvents.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/support/HeadlessWorld.h"

using VTGameplay::SimpleBank;

namespace {
struct UpgradeHeard {
    std::vector<std::pair<UpgradeManager::UpgradeType, int>> heard;
    std::vector<int> levelSeenOnMoney;
    void OnUpgrade(UpgradeManager::UpgradeType t, int level) { heard.emplace_back(t, level); }
};

// The economy over a booted save store, with data assets made in code.
class Economy : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the store below is initialised with a component
    // created in this world.
    haul::test::HeadlessWorld world;
    std::shared_ptr<VTCore::SaveData::SaveDataManager> store;
    FuelUpgrade fuel;
    PowerUpgrade power;
    OfflineUpgrade offline;
    // Left at its defaults, which the coin values in the last test rest on.
    EconomySettings economy;
    UpgradeManager* upgrades = nullptr;

    // The static instances are reset before anything is built, so a bank or manager from an
    // earlier test can't carry its state into this one.
    void SetUp() override {
        engine::PlayerPrefs::Close();
        VTCore::ServiceHub::ResetForTests();
        SimpleBank::ResetForTests();
        UpgradeManager::ResetForTests();
        auto* go = engine::GameObject::Create("SaveData");
        auto* iface = go->AddComponent<ProjectSaveDataInterface>();
        store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        store->Initialise(iface);
        // The save store is the one service supplied; the other five are null, so code tested here
        // must not depend on them.
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(store, nullptr, nullptr, nullptr, nullptr, nullptr));
        // In order: starting price, multiplier per level, flat increment per level.
        fuel.cost = {100.0f, 1.5f, 10.0f};
        fuel.startingFuelCapacity = 900.0f;
        fuel.fuelIncreaseMulti = 100.0f;
        // A multiplier of 1 and no increment keep this price flat, which leaves the fraction in
        // 99.9 to show the rounding.
        power.cost = {99.9f, 1.0f, 0.0f};
        power.startingPower = 18.0f;
        power.powerIncreaseMulti = 2.0f;
        offline.StartOfflineEarningsPerMin = 10;
        offline.offlineEarningsMultiplier = 2.5f;
        upgrades = UpgradeManager::Instance();
        // The manager keeps plain pointers to fixture members, so it has to be reset in TearDown,
        // before those members are destroyed.
        upgrades->m_fuelUpgrade = &fuel;
        upgrades->m_powerUpgrade = &power;
        upgrades->m_offlineUpgrade = &offline;
        upgrades->m_economySettings = &economy;
    }
    void TearDown() override {
        VTCore::ServiceHub::ResetForTests();
        SimpleBank::ResetForTests();
        UpgradeManager::ResetForTests();
    }
};
} // namespace

// The price at level n is S * M^(n-1) + I * (n-1), cut to a whole number. At level 3 that is 225 +
// 20 = 245; compounding the increment as well would give 250.
TEST_F(Economy, PricesFollowTheGeometricAndLinearTerms) {
    // S = 100, M = 1.5, I = 10: levels 1, 2, 3 cost 100, 160, 245.
    const int64_t expected[] = {100, 160, 245};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // Writes the saved level under the upgrade type's name, which changes the price without a
        // purchase.
        Vantor::SetInt("upgrade_level", level, "FUEL");
        EXPECT_EQ(upgrades->GetCost(UpgradeManager::FUEL), expected[level - 1]);
    }
    EXPECT_EQ(upgrades->GetCost(UpgradeManager::POWER), 99) << "level 1 truncates the starting value";
    EXPECT_EQ(upgrades->GetCost(UpgradeManager::FORMATION), 0);
    // A saved level makes no difference to a type that has no price.
    Vantor::SetInt("upgrade_level", 7, "FORMATION");
    EXPECT_EQ(upgrades->GetCost(UpgradeManager::FORMATION), 0);
    // -50 * 2^2 is -200 before the clamp.
    EXPECT_EQ(UpgradeManager::PriceAt(-50.0f, 2.0f, 0.0f, 3), 0) << "negative settings clamp at 0";
}

// Three purchases take 505 of the 1000, and the two listeners record what is visible at each
// event.
TEST_F(Economy, PurchasesPayStoreTheLevelAndAnnounceInThatOrder) {
    SimpleBank::Instance()->AddMoney(1000);
    UpgradeHeard listener;
    GameplayEvents::UpgradePurchased.Subscribe({&listener, &UpgradeHeard::OnUpgrade});
    // Filled from inside the money event, so it shows which level was stored at the moment the
    // balance changed. The probe subscribes after the deposit, so that is not recorded.
    std::vector<int> levelsAtMoneyEvent;
    auto onMoney = [&](int64_t) { levelsAtMoneyEvent.push_back(upgrades->GetLevel(UpgradeManager::FUEL)); };
    // A subscription takes an object and a member function, so the lambda needs this small
    // wrapper.
    struct MoneyProbe {
        std::function<void(int64_t)> fn;
        void On(int64_t v) { fn(v); }
    } probe{onMoney};
    SimpleBank::MoneyValueChanged.Subscribe({&probe, &MoneyProbe::On});

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(upgrades->CanAfford(UpgradeManager::FUEL));
        upgrades->Upgrade(UpgradeManager::FUEL);
    }
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 4);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 1000 - 100 - 160 - 245);
    // The whole level counts, not the levels gained: 900 + 4 * 100 = 1300.
    EXPECT_FLOAT_EQ(upgrades->GetFuelCapacity(), 900.0f + 4 * 100.0f);
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[0].second, 2) << "the event carries the new level";
    EXPECT_EQ(levelsAtMoneyEvent, (std::vector<int>{1, 2, 3})) << "money moves while the level is still the old one";
    // The event lists are static while both listeners are locals, so they are taken off before the
    // test returns.
    GameplayEvents::UpgradePurchased.Unsubscribe({&listener, &UpgradeHeard::OnUpgrade});
    SimpleBank::MoneyValueChanged.Unsubscribe({&probe, &MoneyProbe::On});
    // 495 left: level 4 costs 367, then level 5 costs 546.
    ASSERT_TRUE(upgrades->CanAfford(UpgradeManager::FUEL));
    upgrades->Upgrade(UpgradeManager::FUEL);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 495 - 367);
    // 128 is left against a price of 546.
    EXPECT_FALSE(upgrades->CanAfford(UpgradeManager::FUEL));
}

TEST_F(Economy, EffectsOfTheLevels) {
    EXPECT_FLOAT_EQ(upgrades->GetPowerLevel(), 20.0f) << "level 1 already adds one increment";
    // 10 + 2.5 * (level - 1), truncated: level 2 gives 12.5 and pays 12.
    const std::pair<int, int> earnings[] = {{1, 10}, {2, 12}, {3, 15}};
    for (auto [level, perMinute] : earnings) {
        Vantor::SetInt("upgrade_level", level, "OFFLINE_EARNINGS");
        EXPECT_EQ(upgrades->GetEarningsPerMinute(), perMinute) << "level " << level;
    }
    EXPECT_FLOAT_EQ(upgrades->GetPercentageForLoss(), 0.5f);
    // The 0-based level number minus 1: the first level is worth 90 with the default settings.
    const std::pair<int, float> coins[] = {{0, 90.0f}, {1, 100.0f}, {5, 140.0f}};
    for (auto [levelNum, value] : coins) {
        // The level number comes from the preferences, not from the saved upgrade levels. Each
        // step is worth 10, so number 5 gives 100 + 4 * 10 = 140.
        engine::PlayerPrefs::SetInt("LevelNum", levelNum);
        EXPECT_FLOAT_EQ(upgrades->GetLevelCoinValue(), value) << "level number " << levelNum;
    }
    // Keeps the last number, 5, from staying behind in the process-wide preferences.
    engine::PlayerPrefs::DeleteKey("LevelNum");
}
