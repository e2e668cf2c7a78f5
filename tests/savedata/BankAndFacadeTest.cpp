/*
 * Tests the save path from the game-facing calls down to what the preferences store holds, along
 * with the bank and level counter built on it. A value set through the facade or the typed store
 * goes into a bucket or straight to the preferences, and buckets are written out as whole
 * documents on a save. Boot throws away the services and singletons but keeps the preferences, so
 * reading after it shows what survives a restart. It has to come after a save, and subscriptions
 * have to be renewed after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "savedata/BucketDocument.h"
#include "savedata/BucketGameplaySubmodule.h"
#include "savedata/BucketUpgrades.h"
#include "savedata/GameProgressManager.h"
#include "savedata/PlayerPrefsExtension.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SaveStore.h"
#include "savedata/SavedKeys.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/support/HeadlessWorld.h"

using engine::PlayerPrefs;
using VTCore::SaveData::BucketDocument;
using VTCore::SaveData::SaveDataManager;
using VTCore::SaveData::SavedKeys;
using VTCore::SaveData::SaveKey;
using VTCore::SaveData::SavePlace;
using VTCore::SaveData::SaveStore;
using VTCore::SaveData::SaveTable;
using VTCore::SaveData::SaveValue;
using VTGameplay::GameProgressManager;
using VTGameplay::PlayerPrefsExtension;
using VTGameplay::SimpleBank;

namespace {

// These are sub keys of "upgrade_level", so each type has a level of its own under one registered
// key.
const char* const UPGRADE_TYPES[] = {"OFFLINE_EARNINGS", "FORMATION", "FUEL", "POWER"};

/// Records every MoneyValueChanged it hears.
struct MoneyListener {
    // Amounts are kept in order, so a test can check both how often the bank spoke and what it
    // said.
    std::vector<int64_t> heard;
    void OnMoney(int64_t value) { heard.push_back(value); }
};

/// A booted process in miniature: the game's save-data interface in a scene, the store over the
/// (memory-only) preferences store, and the hub's core access over it.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        ResetProcess();
        Boot();
    }
    void TearDown() override {
        ResetProcess();
        PlayerPrefs::Close();
    }
    void ResetProcess() {
        // The singletons keep their values for the whole process, so without these resets a bank
        // or counter would go on serving the money or level of the previous boot.
        VTCore::ServiceHub::ResetForTests();
        SimpleBank::ResetForTests();
        GameProgressManager::ResetForTests();
        // Listeners are dropped as well. A test that calls Boot must subscribe again afterwards.
        SimpleBank::MoneyValueChanged.Clear();
        m_store.reset();
    }
    /// Starts the services again over what the preferences store holds, as the next run does.
    void Boot() {
        // The preferences store is left alone, so saved data is all that passes from one run to
        // the next.
        ResetProcess();
        engine::GameObject* go = engine::GameObject::Create("SaveData");
        // The component belongs to the scene and the store gets a bare pointer to it. The world
        // must therefore outlive the store, which TearDown releases first.
        auto* iface = go->AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<SaveDataManager>();
        m_store->Initialise(iface);
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(m_store, nullptr, nullptr, nullptr, nullptr, nullptr));
    }

    haul::test::HeadlessWorld m_world;
    std::shared_ptr<SaveDataManager> m_store;
};

TEST_F(FacadeTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", 0), 0);
    // The default passed in is 1, not 0, so an upgrade that was never bought counts as level 1.
    for (const char* type : UPGRADE_TYPES) EXPECT_EQ(Vantor::GetInt("upgrade_level", 1, type), 1) << type;
    EXPECT_EQ(Vantor::GetLong("time_bank", 0), 0);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 0);
}

TEST_F(FacadeTest, GameBucketsInOrderAndEveryTabledKeyInItsPlace) {
    std::vector<std::string> order;
    for (const auto& b : m_store->Buckets()) order.push_back(b->GetBucketKey());
    // The order is compared as well as the names, so adding or moving a bucket has to be repeated
    // here.
    EXPECT_EQ(order, (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "Audio", "BUCKET_HAPTIC_MANAGER",
                                               "BUCKET_GAMEPLAYSUBMODULE", "BUCKET_GAMEPLAY", "BUCKET_UPGRADES"}));
    size_t bucketed = 0;
    for (const SavedKeys::Entry& e : SavedKeys::Table()) {
        SCOPED_TRACE(e.key);
        // A table entry is one of three things: a key inside a named bucket, the key under which a
        // whole bucket document is stored, or a plain preferences entry that no bucket may claim.
        if (e.bucket) {
            ++bucketed;
            ASSERT_NE(m_store->GetBucketForKey(e.key), nullptr);
            EXPECT_EQ(m_store->GetBucketForKey(e.key)->GetBucketKey(), e.bucket);
        } else if (e.encoding == SavedKeys::Encoding::Document) {
            EXPECT_NE(m_store->GetBucketByStorageKey(e.key), nullptr);
        } else {
            EXPECT_EQ(m_store->GetBucketForKey(e.key), nullptr) << "kept in the preferences store, not a bucket";
        }
    }
    // And the other way round: nothing is registered that the table leaves out.
    size_t registered = 0;
    for (const auto& b : m_store->Buckets()) {
        // A fresh dictionary for each bucket means a key registered by two buckets counts twice,
        // and the totals then differ.
        VTCore::SaveData::BucketBase::KeyBucketDict keys;
        b->AddKeys(keys);
        registered += keys.size();
    }
    EXPECT_EQ(registered, bucketed);
    // Find accepts a key with its sub key attached, so "upgrade_levelFUEL" leads to
    // "upgrade_level". A name ending in an underscore stands for numbered keys, so
    // "level_stars_12" matches "level_stars_" but "level_stars_due" has an entry of its own.
    // Without a bucket name only preferences entries are searched.
    EXPECT_EQ(SavedKeys::Find("upgrade_levelFUEL", "BUCKET_UPGRADES")->key, std::string("upgrade_level"));
    EXPECT_EQ(SavedKeys::Find("bestScoreDetaulf")->key, std::string("bestScore"));
    EXPECT_EQ(SavedKeys::Find("level_stars_12")->key, std::string("level_stars_"));
    EXPECT_EQ(SavedKeys::Find("train_level_stars_0")->key, std::string("train_level_stars_"));
    EXPECT_EQ(SavedKeys::Find("level_stars_due")->encoding, SavedKeys::Encoding::String) << "not a level's best";
    EXPECT_EQ(SavedKeys::Find("train_level_num")->key, std::string("train_level_num"));
    EXPECT_EQ(SavedKeys::Find("stats_session_count_this_version", "BUCKET_USE_STATS")->encoding,
              SavedKeys::Encoding::Int);
    EXPECT_EQ(SavedKeys::Find("upgrade_levelFUEL"), nullptr) << "not a preferences entry";
}

TEST_F(FacadeTest, LongsAreStoredAsDecimalTextInTheirBucket) {
    Vantor::SetLong("simple_bank_money", 250);
    // The value is the text "250" and not a number, and changing that form would make existing
    // saves unreadable.
    EXPECT_EQ(*m_store->GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->GetValue("simple_bank_money"),
              SaveValue("250"));
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", 0), 250);

    Vantor::Save();
    // The whole decoded table is compared, so the document may hold nothing but the key that was
    // set.
    EXPECT_EQ(BucketDocument::Decode(PlayerPrefs::GetString("BUCKET_GAMEPLAYSUBMODULE")).table,
              (SaveTable{{"simple_bank_money", SaveValue("250")}}));
    Boot();
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", 0), 250);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 250);
}

TEST_F(FacadeTest, SubKeysSeparateValuesOfOneKey) {
    Vantor::SetInt("upgrade_level", 3, "FUEL");
    EXPECT_EQ(Vantor::GetInt("upgrade_level", 1, "FUEL"), 3);
    EXPECT_EQ(Vantor::GetInt("upgrade_level", 1, "POWER"), 1);
    // The call returns the new value: the stored 3 becomes 4. For POWER the read default of 1
    // plays no part, so 0 + 5 gives 5 and not 6.
    EXPECT_EQ(Vantor::IncrementAndSetInt("upgrade_level", "FUEL"), 4);
    EXPECT_EQ(Vantor::IncrementAndSetInt("upgrade_level", "POWER", 5), 5) << "reads 0 when absent";
    Vantor::SetBool("haptic_enabled", false);
    EXPECT_FALSE(Vantor::GetBool("haptic_enabled", true));
    Vantor::SetFloat("MUSIC_ENABLED", 0.5f);
    EXPECT_EQ(Vantor::GetFloat("MUSIC_ENABLED", 1.0f), 0.5f);
    Vantor::SetString("vendor_id", "v-1");
    EXPECT_EQ(Vantor::GetString("vendor_id", ""), "v-1");
}

TEST_F(FacadeTest, UnregisteredKeysReadTheDefaultWhateverThePreferencesHold) {
    // Both values are put in the preferences behind the facade's back. The second name begins with
    // a registered key, which must not be enough to make it readable.
    PlayerPrefs::SetInt("not_a_saved_key", 5);
    PlayerPrefs::SetString("simple_bank_money_x", "9");
    EXPECT_EQ(Vantor::GetInt("not_a_saved_key", 1), 1);
    EXPECT_EQ(Vantor::GetString("simple_bank_money_x", "d"), "d");
    // A write to an unregistered key is dropped, so the read still gives the caller's default and
    // neither 3 nor the 5 in the preferences.
    Vantor::SetInt("not_a_saved_key", 3);
    EXPECT_EQ(Vantor::GetInt("not_a_saved_key", 1), 1);
}

TEST_F(FacadeTest, GenericListsAndDictionariesSurviveARestart) {
    Vantor::SetList<int>("army_weapons", {3, 1, 2});
    // 5000000000 does not fit in 32 bits, so this fails if list elements pass through an int on
    // the way.
    Vantor::SetList<int64_t>("weapon_type", {5000000000LL, -1});
    Vantor::SetDictionary<std::string, float>("formation_type", {{"a", 0.5f}, {"b", 2.0f}});
    Vantor::SetDictionary<int, bool>("current_weapon_count", {{1, true}, {-7, false}});
    Vantor::Save();
    Boot();
    EXPECT_EQ(Vantor::GetList<int>("army_weapons"), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Vantor::GetList<int64_t>("weapon_type"), (std::vector<int64_t>{5000000000LL, -1}));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Vantor::GetDictionary<std::string, float>("formation_type")),
              (std::map<std::string, float>{{"a", 0.5f}, {"b", 2.0f}}));
    EXPECT_EQ((Vantor::GetDictionary<int, bool>("current_weapon_count")),
              (std::map<int, bool>{{1, true}, {-7, false}}));
    EXPECT_TRUE(Vantor::GetList<int>("sample_ley").empty());
}

TEST_F(FacadeTest, BankPurchasesOnlyWhatItCanPay) {
    SimpleBank* bank = SimpleBank::Instance();
    // The balance is set before the listener joins, so the list holds only what the purchases
    // announce.
    bank->OverrideMoney(100);
    MoneyListener listener;
    SimpleBank::MoneyValueChanged.Subscribe({&listener, &MoneyListener::OnMoney});

    // Having exactly the price is enough, so 100 buys at 100 but not at 101.
    EXPECT_TRUE(bank->CanAfford(100));
    EXPECT_FALSE(bank->CanAfford(101));
    EXPECT_FALSE(bank->Purchase(101));
    EXPECT_EQ(bank->Money(), 100);
    EXPECT_TRUE(listener.heard.empty()) << "a failed purchase tells nobody";
    // The default of -1 shows that a value is really stored, which matters below where the stored
    // balance is 0.
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", -1), 100);

    EXPECT_TRUE(bank->Purchase(100));
    EXPECT_EQ(bank->Money(), 0);
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", -1), 0);
    EXPECT_EQ(listener.heard, (std::vector<int64_t>{0}));
    SimpleBank::MoneyValueChanged.Unsubscribe({&listener, &MoneyListener::OnMoney});
}

TEST_F(FacadeTest, BankAnnouncesEveryChangeOnceAndItsSavedMoneyAtSetUp) {
    Vantor::SetLong("simple_bank_money", 40);
    MoneyListener listener;
    // The first call to Instance sets up the bank and announces its balance, so a listener that
    // joins later misses the 40.
    SimpleBank::MoneyValueChanged.Subscribe({&listener, &MoneyListener::OnMoney});
    SimpleBank* bank = SimpleBank::Instance();
    EXPECT_EQ(listener.heard, (std::vector<int64_t>{40})) << "set-up announces the saved money";

    bank->AddMoney(60);
    EXPECT_EQ(listener.heard, (std::vector<int64_t>{40, 100}));
    // Adding nothing still counts as a change and is announced, which makes the third entry.
    bank->AddMoney(0);
    EXPECT_EQ(listener.heard.size(), 3u);
    // 100 + INT64_MAX would overflow a signed 64-bit number, so the bank has to limit the sum
    // before it is formed. The fourth entry is this capped balance.
    bank->AddMoney(INT64_MAX);
    EXPECT_EQ(bank->Money(), INT64_MAX) << "the sum stops at the top of the range";
    SimpleBank::MoneyValueChanged.Unsubscribe({&listener, &MoneyListener::OnMoney});
    // The listener has left, so the count stays at 4, but the money still changes and is stored.
    bank->AddMoney(-1);
    EXPECT_EQ(listener.heard.size(), 4u);
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", 0), INT64_MAX - 1);
}

// The bank holds 0 and up: a saved balance below that (a damaged or edited save) is read as 0,
// and the log says what was found.
TEST_F(FacadeTest, BankReadsANegativeSavedBalanceAsNothing) {
    struct Case {
        int64_t saved;
        int64_t money;
    };
    for (const Case c : {Case{-1, 0}, Case{INT64_MIN, 0}, Case{0, 0}, Case{250, 250}}) {
        SCOPED_TRACE(c.saved);
        Vantor::SetLong("simple_bank_money", c.saved);
        Vantor::Save();
        // The saved value is only read when a new bank is set up, so each case needs a restart.
        Boot();
        std::vector<std::string> log;
        // The sink is added after the boot, so the first line it catches comes from setting up the
        // bank. It holds a reference to the local list and must be removed before that list goes
        // away.
        const int sink =
            engine::Debug::AddSink([&](engine::LogLevel, const std::string& line) { log.push_back(line); });
        MoneyListener listener;
        SimpleBank::MoneyValueChanged.Subscribe({&listener, &MoneyListener::OnMoney});
        EXPECT_EQ(SimpleBank::Instance()->Money(), c.money);
        // Listeners hear the corrected balance, so a saved -1 is announced as 0 and never as -1.
        EXPECT_EQ(listener.heard, (std::vector<int64_t>{c.money}));
        SimpleBank::MoneyValueChanged.Unsubscribe({&listener, &MoneyListener::OnMoney});
        engine::Debug::RemoveSink(sink);
        // For a saved -1 the first line must contain "-1". For 0 and 250 no such line may appear,
        // since those balances are valid.
        const bool logged = !log.empty() && log.front().find(std::to_string(c.saved)) != std::string::npos;
        EXPECT_EQ(logged, c.saved < 0);
    }
}

TEST_F(FacadeTest, ProgressCounterReadsOnceAndStoresEveryChange) {
    // The level is stored before the counter is first used, since it takes the saved value when it
    // is created.
    Vantor::SetInt("progress_manager_level", 6);
    EXPECT_EQ(GameProgressManager::Level(), 6);
    GameProgressManager::Instance()->LevelCompleted();
    EXPECT_EQ(GameProgressManager::Level(), 7);
    EXPECT_EQ(Vantor::GetInt("progress_manager_level", 0), 7);
    // The level may also be set lower, from 7 to 2, and the store follows at once.
    GameProgressManager::Instance()->SetLevel(2);
    EXPECT_EQ(Vantor::GetInt("progress_manager_level", 0), 2);
}

TEST_F(FacadeTest, WithoutServicesReadsGiveDefaultsAndTheRestDoesNothing) {
    // Only the hub is emptied, which leaves the facade with no services behind it, as in a scene
    // started on its own.
    VTCore::ServiceHub::ResetForTests();
    EXPECT_EQ(Vantor::GetInt("upgrade_level", 1, "FUEL"), 1);
    EXPECT_EQ(Vantor::GetLong("simple_bank_money", 7), 7);
    EXPECT_EQ(Vantor::GetString("vendor_id", "d"), "d");
    EXPECT_TRUE(Vantor::GetList<int>("army_weapons").empty());
    Vantor::SetInt("upgrade_level", 3, "FUEL");
    Vantor::Save();
    Vantor::TriggerHaptics(VTCore::IHapticsManager::LIGHT);
    bool closed = false;
    Vantor::ShowPopUpInfo([&] { closed = true; });
    // The callback runs at once even though no pop-up can be shown, so a caller waiting for it to
    // close is not left hanging.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Vantor::CheckCanPlay());
    EXPECT_FALSE(Vantor::IsInAirplaneMode());
    // The bank still counts in memory: it starts from the default 0 and reaches 5, though nothing
    // can be stored.
    SimpleBank::Instance()->AddMoney(5);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 5);
}

TEST_F(FacadeTest, PlayerPrefsExtensionKeepsLongsAsTextAndBoolsAsInts) {
    EXPECT_EQ(PlayerPrefsExtension::GetLong("Resource_gold", 12), 12) << "missing";
    // Missing and empty text both give the caller's default of 12, but text that is not a number
    // gives 0. Callers cannot use the default to detect damaged text.
    PlayerPrefs::SetString("Resource_gold", "");
    EXPECT_EQ(PlayerPrefsExtension::GetLong("Resource_gold", 12), 12) << "empty text";
    PlayerPrefs::SetString("Resource_gold", "abc");
    EXPECT_EQ(PlayerPrefsExtension::GetLong("Resource_gold", 12), 0) << "text that does not parse";
    // The amount lies below the 32-bit range, so it would be cut if it were stored as an int.
    PlayerPrefsExtension::SetLong("Resource_gold", -9000000000LL);
    EXPECT_EQ(PlayerPrefs::GetString("Resource_gold"), "-9000000000");
    EXPECT_EQ(PlayerPrefsExtension::GetLong("Resource_gold", 0), -9000000000LL);

    EXPECT_TRUE(PlayerPrefsExtension::GetBool("flag", true));
    EXPECT_FALSE(PlayerPrefsExtension::GetBool("flag", false));
    PlayerPrefsExtension::SetBool("flag", true);
    EXPECT_EQ(PlayerPrefs::GetInt("flag"), 1);
    // A stored 2 reads as false even with a default of true, because the default applies only when
    // the key is missing.
    PlayerPrefs::SetInt("flag", 2);
    EXPECT_FALSE(PlayerPrefsExtension::GetBool("flag", true)) << "true only for exactly 1";
}

// The typed store writes each key where and how the stored files of earlier runs hold it, so
// moving a caller onto it never changes what is on storage.
TEST_F(FacadeTest, TypedStoreKeepsEachKeyInItsPlaceInTheStoredForm) {
    // A key carries its type, its name and the default used when nothing is stored. Those without
    // a place go to the bucket that registers the name, the others straight to the preferences.
    const SaveKey<int64_t> money{"simple_bank_money", 0};
    const SaveKey<int> upgrade{"upgrade_level", 1};
    const SaveKey<int64_t> due{"level_coins_due", 0, SavePlace::Prefs};
    const SaveKey<int> levelNum{"LevelNum", 0, SavePlace::Prefs};
    const SaveKey<bool> shown{"tutorialShown", false, SavePlace::Prefs};
    const SaveKey<std::string> mode{"graphics_mode", "AUTO", SavePlace::Prefs};

    EXPECT_EQ(SaveStore::Get(money), 0);
    EXPECT_EQ(SaveStore::Get(upgrade, "FUEL"), 1);
    EXPECT_EQ(SaveStore::Get(due), 0);
    EXPECT_EQ(SaveStore::Get(mode), "AUTO");
    // Reading a default stores nothing, so after the reads above the keys still count as absent.
    EXPECT_FALSE(SaveStore::Has(due));
    EXPECT_FALSE(SaveStore::Has(money));

    SaveStore::Set(money, 250);
    SaveStore::Set(upgrade, 3, "FUEL");
    SaveStore::Set(due, 400);
    SaveStore::Set(levelNum, 7);
    SaveStore::Set(shown, true);
    SaveStore::Set(mode, "LOW");
    const SaveValue* bucketed =
        m_store->GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->GetValue("simple_bank_money");
    ASSERT_NE(bucketed, nullptr);
    EXPECT_EQ(*bucketed, SaveValue("250"));
    // The sub key is added directly to the name, with no separator, and ints stay numbers while
    // longs become text.
    EXPECT_EQ(*m_store->GetBucketByStorageKey("BUCKET_UPGRADES")->GetValue("upgrade_levelFUEL"), SaveValue(int32_t(3)));
    // Keys placed in the preferences are there as soon as they are set, before any commit. A long
    // is again kept as text, and a bool as 0 or 1.
    EXPECT_EQ(PlayerPrefs::GetString("level_coins_due"), "400");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("tutorialShown"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("graphics_mode"), "LOW");
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_GAMEPLAYSUBMODULE"), "") << "buckets reach the preferences at a commit";

    SaveStore::Commit();
    // New services and buckets are built here, so the values below come from the stored form and
    // not from memory.
    Boot();
    EXPECT_EQ(SaveStore::Get(money), 250);
    EXPECT_EQ(SaveStore::Get(upgrade, "FUEL"), 3);
    // POWER was never set, so it keeps its default of 1 although FUEL, under the same key, was
    // saved as 3.
    EXPECT_EQ(SaveStore::Get(upgrade, "POWER"), 1);
    EXPECT_EQ(SaveStore::Get(due), 400);
    EXPECT_EQ(SaveStore::Get(levelNum), 7);
    EXPECT_TRUE(SaveStore::Get(shown));
    EXPECT_EQ(SaveStore::Get(mode), "LOW");

    SaveStore::Delete(due);
    // Deleting takes the sub key too, and the next read falls back to the key's default of 1
    // instead of 0.
    SaveStore::Delete(upgrade, "FUEL");
    EXPECT_FALSE(PlayerPrefs::HasKey("level_coins_due"));
    EXPECT_EQ(SaveStore::Get(upgrade, "FUEL"), 1);
}

TEST_F(FacadeTest, TypedStoreReadsStoredTextAsTheLongItMeans) {
    const SaveKey<int64_t> due{"level_coins_due", 5, SavePlace::Prefs};
    struct Case {
        const char* stored; // null: nothing stored
        int64_t expected;
    };
    // Nothing and empty text give the default 5, while "abc" gives 0. The last case is the largest
    // 64-bit value, which must be read without loss.
    for (const Case& c : {Case{nullptr, 5}, Case{"", 5}, Case{"1250", 1250}, Case{"-7", -7}, Case{"abc", 0},
                          Case{"9223372036854775807", INT64_MAX}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The text of the previous case is removed first, otherwise a case that stores nothing
        // would read it.
        PlayerPrefs::DeleteKey(due.name);
        if (c.stored) PlayerPrefs::SetString(due.name, c.stored);
        EXPECT_EQ(SaveStore::Get(due), c.expected);
        EXPECT_EQ(PlayerPrefsExtension::GetLong(due.name, 5), c.expected) << "as the kit's own reader reads it";
    }
}

} // namespace
