/*
 * Tests the save store itself: how keys find their buckets, how typed reads treat each stored
 * form, and what is written to the preferences store and when. Setters change a bucket in memory
 * and mark it as pending; Save writes the pending buckets, and a new store made by Boot reads them
 * back. Data that can't be understood is set aside under a name ending in ".corrupt-" and a
 * number, either a whole bucket's text in the preferences store or a single value inside its
 * bucket.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "savedata/BucketDocument.h"
#include "savedata/BucketUseStats.h"
#include "tests/savedata/SaveTestSupport.h"

using engine::PlayerPrefs;
using namespace VTCore::SaveData;
using savetest::SaveFixture;

namespace {

class SaveDataManagerTest : public SaveFixture {};

TEST_F(SaveDataManagerTest, FreshStoreReadsDefaults) {
    auto store = Boot();
    EXPECT_EQ(store->GetIntInternal("level", 7), 7);
    EXPECT_EQ(store->GetBoolInternal("flag", true), true);
    EXPECT_EQ(store->GetFloatInternal("level", 1.5f), 1.5f);
    EXPECT_EQ(store->GetStringInternal("money", "none"), "none");
    EXPECT_EQ(store->GetLongInternal("money", 12), 12);
    EXPECT_EQ(store->GetIntInternal("upgrade_level", 1, "FUEL"), 1);
}

// Core buckets come before those of the project. The order matters where two buckets claim the
// same key or name, because the first one keeps it.
TEST_F(SaveDataManagerTest, BucketsAreCreatedCoreFirstAndKeysFindTheirBucket) {
    auto store = Boot();
    std::vector<std::string> order;
    for (const auto& b : store->Buckets()) order.push_back(b->GetBucketKey());
    EXPECT_EQ(order, (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "Audio", "BUCKET_HAPTIC_MANAGER",
                                               "BUCKET_TEST_A", "BUCKET_TEST_B"}));
    const std::pair<const char*, const char*> owners[] = {
        {"vendor_id", "BUCKET_DEVICE"},
        {"stats_session_finished_time_stamp", "BUCKET_USE_STATS"},
        {"MUSIC_ENABLED", "Audio"},
        {"SFX_ENABLED", "Audio"},
        {"haptic_enabled", "BUCKET_HAPTIC_MANAGER"},
        {"money", "BUCKET_TEST_A"},
        {"flag", "BUCKET_TEST_B"},
    };
    for (const auto& [key, bucket] : owners) {
        SCOPED_TRACE(key);
        ASSERT_NE(store->GetBucketForKey(key), nullptr);
        EXPECT_EQ(store->GetBucketForKey(key)->GetBucketKey(), bucket);
    }
    EXPECT_EQ(store->GetBucketForKey("unknown"), nullptr);
    // Only the base key is registered. A sub-keyed value is found by looking up the bucket of
    // "upgrade_level" and then the full key inside it.
    EXPECT_EQ(store->GetBucketForKey("upgrade_levelFUEL"), nullptr) << "sub-keys do not register";
}

TEST_F(SaveDataManagerTest, ValuesSurviveASaveAndTheNextBoot) {
    {
        // This store is gone at the end of the block, so what the second one reads can only have
        // come from the preferences store.
        auto store = Boot();
        store->SetLongInternal("money", 250);
        store->SetIntInternal("upgrade_level", 3, "FUEL");
        store->SetIntInternal("level", -4);
        store->SetBoolInternal("flag", true);
        store->SetFloatInternal("MUSIC_ENABLED", 0.25f);
        store->SetStringInternal("vendor_id", "abc-123");
        store->SetLongInternal(BucketUseStats::STATS_INSTALL_TIME, 1718000000123LL);
        // The long is kept as its decimal text.
        EXPECT_EQ(*store->GetValue("money"), SaveValue("250"));
        store->Save();
    }
    auto store = Boot();
    EXPECT_EQ(store->GetLongInternal("money", 0), 250);
    EXPECT_EQ(store->GetIntInternal("upgrade_level", 1, "FUEL"), 3);
    // POWER was never written and must not pick up the value of FUEL.
    EXPECT_EQ(store->GetIntInternal("upgrade_level", 1, "POWER"), 1);
    EXPECT_EQ(store->GetIntInternal("level", 0), -4);
    EXPECT_TRUE(store->GetBoolInternal("flag", false));
    EXPECT_EQ(store->GetFloatInternal("MUSIC_ENABLED", 1.0f), 0.25f);
    EXPECT_EQ(store->GetStringInternal("vendor_id", ""), "abc-123");
    EXPECT_EQ(store->GetLongInternal(BucketUseStats::STATS_INSTALL_TIME, 0), 1718000000123LL);
    EXPECT_TRUE(store->GetBucketForKey("upgrade_level")->HasKey("upgrade_levelFUEL"));
}

TEST_F(SaveDataManagerTest, LoadedNumbersReadBackByTheEncodingRules) {
    // Written as plain JSON and past the setters, so the kinds are decided by the parser alone:
    // 2147483647 is the largest int, 3000000000 becomes a long and 2.5 a float.
    PlayerPrefs::SetString("BUCKET_TEST_A",
                           "{\"level\":5,\"upgrade_levelFUEL\":2.5,\"upgrade_levelPOWER\":3000000000,"
                           "\"upgrade_levelX\":2147483647,\"upgrade_levelY\":\"7\",\"money\":\"abc\"}");
    PlayerPrefs::SetString("BUCKET_TEST_B", "{\"flag\":2}");
    auto store = Boot();
    EXPECT_EQ(store->GetValue("level")->GetKind(), SaveValue::Kind::Int);
    EXPECT_EQ(store->GetValue("upgrade_level", "FUEL")->GetKind(), SaveValue::Kind::Float);
    EXPECT_EQ(store->GetValue("upgrade_level", "POWER")->GetKind(), SaveValue::Kind::Long);
    EXPECT_EQ(store->GetValue("upgrade_level", "X")->GetKind(), SaveValue::Kind::Int);

    EXPECT_EQ(store->GetIntInternal("level", 0), 5);
    EXPECT_EQ(store->GetFloatInternal("level", 0), 5.0f) << "any stored number reads as a float";
    // 3000000000 happens to be exact as a float, so the long converts without rounding.
    EXPECT_EQ(store->GetFloatInternal("upgrade_level", 0, "POWER"), 3e9f);
    EXPECT_EQ(store->GetIntInternal("upgrade_level", -1, "FUEL"), -1) << "a float is not an int";
    EXPECT_EQ(store->GetIntInternal("upgrade_level", -1, "POWER"), -1) << "a long past the int range";
    EXPECT_EQ(store->GetIntInternal("upgrade_level", -1, "Y"), 7) << "decimal text means that int";
    EXPECT_EQ(store->GetLongInternal("upgrade_level", -1, "Y"), 7);
    EXPECT_EQ(store->GetLongInternal("money", -1), 0) << "text that does not parse reads as 0";
    EXPECT_EQ(store->GetLongInternal("level", -1), 5) << "a whole number stored as a number is still that long";
    // The value is there, so the default of true is not used, and 2 is not 1.
    EXPECT_FALSE(store->GetBoolInternal("flag", true)) << "true only for a stored 1";
}

// Money and levels stored in a form another writer chose: read when the meaning is clear;
// otherwise read as the default and kept under another key before the next write replaces it.
TEST_F(SaveDataManagerTest, ValuesOfAnotherFormAreReadOrKeptBeforeTheyAreOverwritten) {
    struct Case {
        const char* stored; // the JSON value of "money" and of "upgrade_levelFUEL"
        int64_t money;      // GetLong with default -1
        int level;          // GetInt with default -1
        bool keptAside;     // the value is unreadable as both
    };
    // Whole numbers are accepted as a number, as text, and with ".0" in either form. 3000000000
    // fits a long but not an int, so the money reads and the level gives its default. "abc" reads
    // as 0 for a long but as the default for an int.
    const Case cases[] = {
        {"12345", 12345, 12345, false},
        {"\"12345\"", 12345, 12345, false},
        {"\"12345.0\"", 12345, 12345, false},
        {"12345.0", 12345, 12345, false},
        {"3000000000", 3000000000LL, -1, false},
        {"\"abc\"", 0, -1, true},
        {"2.5", -1, -1, true},
        {"{\"x\": 1}", -1, -1, true},
        {"[1]", -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears the store between cases, so that no saved bucket or backup carries over into the
        // next one.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("BUCKET_TEST_A",
                               std::string("{\"money\":") + c.stored + ",\"upgrade_levelFUEL\":" + c.stored + "}");
        auto store = Boot();
        EXPECT_EQ(store->GetLongInternal("money", -1), c.money);
        EXPECT_EQ(store->GetIntInternal("upgrade_level", -1, "FUEL"), c.level);
        // Copied before the writes below, since GetValue returns a pointer to the value held in
        // the store, which the write replaces.
        const SaveValue original = *store->GetValue("money");
        store->SetLongInternal("money", 7);
        store->SetIntInternal("upgrade_level", 2, "FUEL");
        BucketBase* bucket = store->GetBucketForKey("money");
        // A single value is set aside in the same bucket under its full key plus the suffix, so it
        // is saved along with the bucket.
        const SaveValue* kept = bucket->GetValue("money.corrupt-1");
        EXPECT_EQ(kept != nullptr, c.keptAside);
        if (kept) {
            EXPECT_EQ(*kept, original);
        }
        // For the level the rule is decided by the int read: whenever it gave the default, the old
        // value is kept. That includes 3000000000, which as money is readable and not kept.
        EXPECT_EQ(bucket->GetValue("upgrade_levelFUEL.corrupt-1") != nullptr, c.level == -1);
        // A second write keeps nothing more.
        store->SetLongInternal("money", 8);
        EXPECT_EQ(bucket->GetValue("money.corrupt-2"), nullptr);
        EXPECT_EQ(store->GetLongInternal("money", -1), 8);
    }
}

// Values that exist only as plain preferences entries are still found, provided the key is
// registered and the entry has the type asked for.
TEST_F(SaveDataManagerTest, MissingFullKeyFallsBackToThePreferencesEntryOfTheKey) {
    PlayerPrefs::SetInt("level", 9);
    PlayerPrefs::SetString("money", "123");
    PlayerPrefs::SetInt("unregistered", 5);
    auto store = Boot();
    EXPECT_EQ(store->GetIntInternal("level", 0), 9);
    // "levelSUB" is not in the bucket, so the entry "level" with its 9 answers for any sub-key
    // that has no value of its own.
    EXPECT_EQ(store->GetIntInternal("level", 0, "SUB"), 9) << "the fallback uses the key alone";
    EXPECT_EQ(store->GetFloatInternal("level", 0.5f), 0.5f) << "an int entry is no float";
    EXPECT_EQ(store->GetStringInternal("money", ""), "123");
    EXPECT_EQ(store->GetLongInternal("money", 4), 4) << "longs have no fallback";
    EXPECT_EQ(store->GetIntInternal("unregistered", 1), 1) << "unregistered keys read the default";
    // From here on the bucket has a value, which takes precedence over the 9 in the preferences.
    store->SetIntInternal("level", 2);
    EXPECT_EQ(store->GetIntInternal("level", 0), 2);
}

TEST_F(SaveDataManagerTest, SaveWritesChangedBucketsOnly) {
    auto store = Boot();
    // Markers: any write of a bucket replaces them.
    for (const auto& b : store->Buckets()) PlayerPrefs::SetString(b->GetBucketKey(), "marker");
    // Nothing has been set since Boot, so no bucket is pending and the markers must survive.
    store->Save();
    for (const auto& b : store->Buckets()) EXPECT_EQ(PlayerPrefs::GetString(b->GetBucketKey()), "marker");

    store->SetIntInternal("flag", 1);
    store->SaveToDisk();
    for (const auto& b : store->Buckets()) {
        SCOPED_TRACE(b->GetBucketKey());
        // Both sides are bools: the marker must still be there exactly for the buckets other than
        // BUCKET_TEST_B, the owner of "flag".
        EXPECT_EQ(PlayerPrefs::GetString(b->GetBucketKey()) == "marker", b->GetBucketKey() != "BUCKET_TEST_B");
        EXPECT_FALSE(b->NeedsSaveToDisk());
    }
    EXPECT_EQ(BucketDocument::Decode(PlayerPrefs::GetString("BUCKET_TEST_B")).table,
              (SaveTable{{"flag", SaveValue(1)}}));
}

TEST_F(SaveDataManagerTest, DeletingKeys) {
    auto store = Boot();
    BucketBase* a = store->GetBucketForKey("money");
    store->DeleteKey("money");
    EXPECT_FALSE(a->NeedsSaveToDisk()) << "deleting an absent key changes nothing";

    store->SetLongInternal("money", 5);
    store->SetIntInternal("upgrade_level", 2, "FUEL");
    // Saving clears the pending mark, so the deletions below start from a clean state.
    store->Save();
    // POWER is absent, so nothing changes. FUEL exists, so deleting it marks the bucket, and
    // deleting POWER once more must not take that mark away.
    store->DeleteKey("upgrade_level", "POWER");
    EXPECT_FALSE(a->NeedsSaveToDisk());
    store->DeleteKey("upgrade_level", "FUEL");
    EXPECT_TRUE(a->NeedsSaveToDisk());
    store->DeleteKey("upgrade_level", "POWER");
    EXPECT_TRUE(a->NeedsSaveToDisk()) << "a pending change stays pending";
    EXPECT_EQ(store->GetIntInternal("upgrade_level", 1, "FUEL"), 1);

    PlayerPrefs::SetString("money", "legacy");
    // Removes the value from the bucket and also the preferences entry of the same name. If the
    // entry stayed, a later GetStringInternal would fall back to it and "legacy" would return.
    store->DeleteKeyInternal("money");
    EXPECT_FALSE(a->HasKey("money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("money"));
}

TEST_F(SaveDataManagerTest, DeleteAllEmptiesEveryBucket) {
    auto store = Boot();
    store->SetLongInternal("money", 5);
    store->SetBoolInternal("haptic_enabled", false);
    store->Save();
    PlayerPrefs::SetInt("LevelNum", 3);
    // The stored documents go at once, without waiting for a Save.
    store->DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("BUCKET_TEST_A"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 3) << "entries outside the buckets stay";
    // Saving afterwards must not write the old values back, which the next store confirms by
    // finding its buckets empty.
    store->Save();
    auto next = Boot();
    EXPECT_EQ(next->GetLongInternal("money", 0), 0);
    EXPECT_TRUE(next->GetBoolInternal("haptic_enabled", true));
    for (const auto& b : next->Buckets()) EXPECT_TRUE(b->Data().empty());
}

TEST_F(SaveDataManagerTest, UnregisteredWritesStoreNothing) {
    auto store = Boot();
    // No bucket owns the key, so there is nothing to mark as pending. The log entry is the only
    // sign that a value was dropped.
    store->SetIntInternal("nobody_owns_this", 3);
    store->DeleteKey("nobody_owns_this");
    for (const auto& b : store->Buckets()) EXPECT_FALSE(b->NeedsSaveToDisk());
    EXPECT_EQ(store->GetIntInternal("nobody_owns_this", 1), 1);
    EXPECT_TRUE(LogMentions("nobody_owns_this"));
}

// Produces three clashes: a key that a core bucket already has, a second bucket named BUCKET_X,
// and one named like the core bucket "Audio".
class ClashingDelegate : public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& buckets) override {
        buckets.push_back(
            std::make_unique<savetest::KeyedBucket>("BUCKET_X", std::vector<std::string>{"x", "haptic_enabled"}));
        buckets.push_back(std::make_unique<savetest::KeyedBucket>("BUCKET_X", std::vector<std::string>{"y"}));
        buckets.push_back(std::make_unique<savetest::KeyedBucket>("Audio", std::vector<std::string>{"z"}));
    }
};

TEST_F(SaveDataManagerTest, FirstBucketAndFirstKeyRegistrationWin) {
    ClashingDelegate clash;
    // Declared after the delegate, so it is destroyed first and the delegate outlives it.
    SaveDataManager store;
    store.Initialise(&clash);
    // Four core buckets plus the first BUCKET_X. The other two are turned away whole, so their
    // keys "y" and "z" have no owner either.
    EXPECT_EQ(store.Buckets().size(), 5u);
    EXPECT_EQ(store.GetBucketForKey("y"), nullptr);
    EXPECT_EQ(store.GetBucketForKey("z"), nullptr);
    // The core bucket registered this key first. BUCKET_X is still accepted with its other key,
    // and only the claim on this one is refused and logged.
    EXPECT_EQ(store.GetBucketForKey("haptic_enabled")->GetBucketKey(), "BUCKET_HAPTIC_MANAGER");
    EXPECT_TRUE(LogMentions("haptic_enabled", "BUCKET_X"));
}

TEST_F(SaveDataManagerTest, UnreadableBucketStartsEmptyKeepsItsTextAndSparesTheOthers) {
    {
        auto store = Boot();
        store->SetLongInternal("money", 99);
        store->SetIntInternal("flag", 1);
        store->SetBoolInternal("haptic_enabled", false);
        store->Save();
    }
    // The envelope is valid JSON, but '@' is not in the Base64 alphabet, so decoding fails at that
    // layer.
    const std::string firstBad = "{\"compressed\":true,\"data\":\"H4sI@@@@\"}";
    PlayerPrefs::SetString("BUCKET_TEST_A", firstBad);
    PlayerPrefs::SetInt("Audio", 17); // a number where a document belongs

    auto store = Boot();
    EXPECT_EQ(store->GetLongInternal("money", -1), -1);
    EXPECT_EQ(store->GetIntInternal("flag", 0), 1) << "other buckets load";
    EXPECT_FALSE(store->GetBoolInternal("haptic_enabled", true));
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_TEST_A.corrupt-1"), firstBad);
    // The backup keeps the type of the entry, so a number is copied as a number and not as text.
    EXPECT_EQ(PlayerPrefs::GetInt("Audio.corrupt-1"), 17);
    EXPECT_TRUE(LogMentions("\"BUCKET_TEST_A\"", "not Base64"));
    EXPECT_TRUE(LogMentions("\"BUCKET_TEST_A\"", "BUCKET_TEST_A.corrupt-1"));
    EXPECT_TRUE(LogMentions("\"Audio\""));

    // Booting again over the same unreadable text makes no second copy.
    store = Boot();
    EXPECT_FALSE(PlayerPrefs::HasKey("BUCKET_TEST_A.corrupt-2"));

    // A new value is saved over it; a later, different corruption gets its own backup.
    store->SetLongInternal("money", 5);
    store->Save();
    EXPECT_EQ(Boot()->GetLongInternal("money", 0), 5);
    // Valid JSON this time, but an array and not an object, so it can't be a table.
    PlayerPrefs::SetString("BUCKET_TEST_A", "[\"second\"]");
    store = Boot();
    // Backups are not overwritten: the name ending in 1 is taken by different text, so the new
    // text goes to 2.
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_TEST_A.corrupt-1"), firstBad);
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_TEST_A.corrupt-2"), "[\"second\"]");
    EXPECT_EQ(store->GetLongInternal("money", -1), -1);
}

TEST_F(SaveDataManagerTest, BackupsReachTheDatabaseWithTheNextFlush) {
    char tmpl[] = "/tmp/haul_save_XXXXXX";
    // mkdtemp writes the real name into the array, so the path is copied to dir only after this
    // call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetString("BUCKET_TEST_B", "{not json");
    // Puts the damaged text into the database before the store boots, as an earlier run would have
    // left it.
    PlayerPrefs::Save();
    {
        auto store = Boot();
        // Gives the store a change to write. The Save below has to carry the backup made during
        // Boot to disk along with it.
        store->SetIntInternal("flag", 1);
        store->Save();
    }
    PlayerPrefs::Close();
    // Reopening the directory makes the following reads come from the database and not from values
    // still in memory.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_TEST_B.corrupt-1"), "{not json");
    EXPECT_EQ(Boot()->GetIntInternal("flag", 0), 1);
    // Closed first, so the directory isn't removed while the database in it is open.
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

} // namespace
