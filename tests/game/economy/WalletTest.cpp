// The wallet's writes over a booted save store: what each act leaves on storage at once (seen
// by a store started afresh over the preferences, as the next process starts), and the coins
// due paid once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/Wallet.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SimpleBank.h"
#include "tests/support/HeadlessWorld.h"

using engine::PlayerPrefs;
using VTGameplay::SimpleBank;

namespace {

// Keeps each balance announced, in order, so a test can tell one announcement from two or from
// none.
struct MoneyHeard {
    std::vector<int64_t> heard;
    void On(int64_t money) { heard.push_back(money); }
};

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        Boot();
    }
    void TearDown() override {
        Reset();
        PlayerPrefs::Close();
    }
    // The money event is static and would keep its listeners into the next test. Boot comes
    // through here too, so a listener has to subscribe after it.
    void Reset() {
        VTCore::ServiceHub::ResetForTests();
        SimpleBank::ResetForTests();
        SimpleBank::MoneyValueChanged.Clear();
    }
    /// A new process over what the preferences store holds.
    void Boot() {
        Reset();
        // The store gets a plain pointer to this component. It stays valid because m_world, which
        // holds the object, outlives each test's TearDown.
        auto* iface = engine::GameObject::Create("SaveData")->AddComponent<ProjectSaveDataInterface>();
        auto store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        store->Initialise(iface);
        // Only the save store is supplied; the other services are null, so the wallet calls tested
        // here must manage without them.
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(store, nullptr, nullptr, nullptr, nullptr, nullptr));
    }

    haul::test::HeadlessWorld m_world;
};

} // namespace

TEST_F(WalletTest, EachActLeavesTheMoneyOnStorageAtOnce) {
    struct Case {
        const char* name;
        void (*act)();
        int64_t money;
    };
    const Case cases[] = {
        {"a level paid", [] { Wallet::PayLevel(120); }, 120},
        {"a reward collected", [] { Wallet::CollectReward(300); }, 300},
        {"nothing to pay", [] { Wallet::PayLevel(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        Boot();
        ASSERT_EQ(Wallet::Money(), 0); // the bank is set up (and has announced its balance)
        MoneyHeard probe;
        // Subscribed after the balance is read, so the probe hears the act alone. It lives for one
        // pass of the loop and must be unsubscribed before that ends.
        Wallet::MoneyChanged().Subscribe({&probe, &MoneyHeard::On});
        c.act();
        Wallet::MoneyChanged().Unsubscribe({&probe, &MoneyHeard::On});
        // One announcement carrying the new balance, or none when nothing was paid.
        EXPECT_EQ(probe.heard, c.money > 0 ? std::vector<int64_t>{c.money} : std::vector<int64_t>{});
        // No save is asked for before this restart, so the money is there only if the act itself
        // wrote it.
        Boot();
        EXPECT_EQ(Wallet::Money(), c.money);
    }
}

TEST_F(WalletTest, PayingALevelClearsItsCoinsDueSoTheNextStartPaysNothing) {
    Wallet::OweCoins(120);
    Boot();
    EXPECT_TRUE(PlayerPrefs::HasKey(Wallet::COINS_DUE.name)) << "owed coins are kept at once";
    // Adds the 120 and drops the debt together. If the debt stayed, the next start would pay it
    // again and leave 240.
    Wallet::PayLevel(120);
    Boot();
    EXPECT_EQ(Wallet::PayCoinsDue(), 0);
    EXPECT_EQ(Wallet::Money(), 120);
}

TEST_F(WalletTest, CoinsDueFromAnEarlierRunArePaidOnceWhateverIsStored) {
    struct Case {
        const char* stored;
        int64_t paid;
    };
    // Text that is no number, or a negative one, pays 0, and its key is removed all the same so it
    // is not met again on later starts.
    for (const Case& c : {Case{"400", 400}, Case{"abc", 0}, Case{"-5", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(Wallet::COINS_DUE.name, c.stored);
        Boot();
        EXPECT_EQ(Wallet::PayCoinsDue(), c.paid);
        EXPECT_FALSE(PlayerPrefs::HasKey(Wallet::COINS_DUE.name));
        Boot();
        EXPECT_EQ(Wallet::PayCoinsDue(), 0) << "paid once";
        EXPECT_EQ(Wallet::Money(), c.paid) << "and on storage";
    }
}
