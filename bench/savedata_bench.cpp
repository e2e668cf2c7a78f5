// Cost of the save-data store's save with every bucket changed (documents encoded as JSON,
// GZip and Base64, then flushed through the preferences store) against writing the same table
// text unencoded in one transaction, both through the preferences store and through bare
// SQLite with the same durability settings; and the time to load every bucket.
//
// Usage: bench_savedata [directory]   (default: a fresh directory under the system temp dir;
// the file system decides the cost of the fsync that every commit waits for).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "savedata/BucketBase.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SaveJson.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using namespace VTCore::SaveData;

namespace {

/// A bucket shaped like the game's, with `extraKeys` further registered keys to show scaling.
class BenchBucket : public BucketBase {
public:
    BenchBucket(std::string key, std::vector<std::string> keys) : m_key(std::move(key)), m_keys(std::move(keys)) {}
    void AddKeys(KeyBucketDict& dict) override {
        // The base class registers its own keys first; the bucket's keys are then added to the
        // same dictionary.
        BucketBase::AddKeys(dict);
        for (const auto& k : m_keys) AddKey(dict, k);
    }
    std::string GetBucketKey() const override { return m_key; }
    const std::vector<std::string>& Keys() const { return m_keys; }

private:
    std::string m_key;
    std::vector<std::string> m_keys;
};

class BenchDelegate : public SaveDataManager::IDelegate {
public:
    explicit BenchDelegate(int extraKeys) : m_extra(extraKeys) {}
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& out) override {
        // Touch writes to these keys by name, so the spelling must match there, sample_ley
        // included.
        out.push_back(Make("BUCKET_GAMEPLAYSUBMODULE", {"simple_bank_money", "progress_manager_level"}));
        out.push_back(Make("BUCKET_GAMEPLAY", {"sample_ley"}));
        out.push_back(Make("BUCKET_UPGRADES", {"upgrade_level", "weapon_type", "formation_type", "current_weapon_count",
                                               "time_bank", "army_weapons"}));
    }

private:
    std::unique_ptr<BucketBase> Make(const std::string& key, std::vector<std::string> keys) {
        // Touch builds the same names again, such as BUCKET_UPGRADES_extra_0, so the pattern must
        // change in both places together. The bucket key in front keeps the names distinct between
        // buckets.
        for (int i = 0; i < m_extra; ++i) keys.push_back(key + "_extra_" + std::to_string(i));
        return std::make_unique<BenchBucket>(key, std::move(keys));
    }
    int m_extra;
};

/// Fills every bucket with values of the kinds the game keeps; `round` varies them so that
/// each save really changes every bucket.
void Touch(SaveDataManager& store, int round, int extraKeys) {
    // The large base keeps the number at 12 digits for every round, so the id changes but its
    // length does not.
    store.SetStringInternal("vendor_id", "3f2a9c1e-8b7d-4e6f-a5c4-" + std::to_string(100000000000 + round));
    const char* statsLongs[] = {"stats_session_finished_time_stamp", "stats_install_time", "accumulative_session_time"};
    for (const char* k : statsLongs) store.SetLongInternal(k, 1718000000000LL + round);
    const char* statsInts[] = {
        "stats_session_count",           "stats_boot_count",      "stats_session_count_this_version",
        "stats_boot_count_this_version", "total_number_of_plays", "interstitials_watched"};
    for (const char* k : statsInts) store.SetIntInternal(k, round);
    store.SetStringInternal("current_install_version", "0.0.1.0");
    store.SetStringInternal("original_install_version", "0.0.1.0");
    store.SetBoolInternal("MUSIC_ENABLED", round % 2 == 0);
    store.SetBoolInternal("SFX_ENABLED", true);
    store.SetBoolInternal("haptic_enabled", round % 3 != 0);
    store.SetLongInternal("simple_bank_money", 1250 + round);
    store.SetIntInternal("progress_manager_level", round);
    store.SetIntInternal("sample_ley", round);
    // Four entries under one key, told apart by the third argument. The level cycles through 1 to
    // 20 and so differs from one save to the next.
    for (const char* type : {"OFFLINE_EARNINGS", "FORMATION", "FUEL", "POWER"})
        store.SetIntInternal("upgrade_level", 1 + round % 20, type);
    store.SetLongInternal("time_bank", 60000LL * round);
    for (const auto& bucket : store.Buckets()) {
        // Only the buckets made by BenchDelegate carry extra keys; the cast gives null for the
        // store's other buckets, which are skipped.
        auto* bench = dynamic_cast<BenchBucket*>(bucket.get());
        if (!bench) continue;
        for (int i = 0; i < extraKeys; ++i)
            store.SetFloatInternal(bench->GetBucketKey() + "_extra_" + std::to_string(i),
                                   0.5f * static_cast<float>(i + round));
    }
}

// Sorts its own copy, so the caller's samples keep their order. For an even count it takes the
// upper of the two middle values: index 100 of 200. The vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs f once and returns its wall time in microseconds. Whatever f creates locally is also
// destroyed inside the measured time.
double MicrosOf(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

/// Bare SQLite with the preferences store's settings: WAL, synchronous=FULL, one transaction.
class BareSqlite {
public:
    explicit BareSqlite(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        // Has to follow the CREATE TABLE, since SQLite can only prepare a statement for a table
        // that exists. The statement is then reused for every row, so parsing is not part of the
        // measured writes.
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)", -1, &m_put, nullptr);
    }
    ~BareSqlite() {
        // The statement must be finalized first, because sqlite3_close refuses to close a
        // connection that still has prepared statements.
        sqlite3_finalize(m_put);
        sqlite3_close(m_db);
    }
    void Write(const std::vector<std::pair<std::string, std::string>>& rows) {
        // Takes the write lock at once and puts all rows into one transaction, so the set of rows
        // waits for one commit rather than one per row.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [k, v] : rows) {
            // A statement that has been stepped must be reset before new values can be bound. The
            // lengths are passed explicitly, and SQLITE_TRANSIENT makes SQLite copy the text.
            sqlite3_reset(m_put);
            sqlite3_bind_text(m_put, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_put, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            sqlite3_step(m_put);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
};

struct Result {
    // Times in microseconds. They start far above any real value, so the first round's median
    // always replaces them.
    double save = 1e18, encode = 1e18, plainPrefs = 1e18, bare = 1e18, loadWarm = 1e18, loadCold = 1e18;
    size_t encodedBytes = 0, plainBytes = 0;
};

/// One round. The three ways of writing alternate save by save, so that disk and machine noise
/// hit them alike; the plain baseline through the preferences store writes rows of their own in
/// the same database.
void RunRound(const fs::path& root, int extraKeys, int saves, Result& best) {
    // Each key count has a store directory and a bare database of its own. The rounds for one
    // count share them, so later rounds start from the data that earlier ones left.
    const std::string storeDir = (root / ("store" + std::to_string(extraKeys))).string();
    BenchDelegate del(extraKeys);
    std::vector<double> save, encode, plain, bare, warm, cold;

    PlayerPrefs::Open(storeDir);
    BareSqlite db((root / ("bare" + std::to_string(extraKeys) + ".sqlite3")).string());
    {
        // The enclosing block destroys this store before the preferences are closed below.
        SaveDataManager store;
        store.Initialise(&del);
        for (int i = 0; i < saves; ++i) {
            Touch(store, i, extraKeys);
            // Encoding and flushing are timed apart: SaveToDisk hands the encoded buckets to
            // PlayerPrefs, and PlayerPrefs::Save writes them out. Their sum is the full cost of a
            // save.
            const double encodeUs = MicrosOf([&] { store.SaveToDisk(); });
            const double flushUs = MicrosOf([&] { PlayerPrefs::Save(); });
            encode.push_back(encodeUs);
            save.push_back(encodeUs + flushUs);

            // The same table texts, unencoded; the counter keeps every row changed.
            std::vector<std::pair<std::string, std::string>> rows;
            // The rows are built outside both timers, so the plain figures contain writing only
            // and no cost for producing JSON.
            for (const auto& b : store.Buckets())
                rows.emplace_back(b->GetBucketKey(), SaveJson::Write(SaveValue(b->Data())) + std::to_string(i));
            plain.push_back(MicrosOf([&] {
                // The prefix keeps these rows from overwriting the encoded buckets, which the size
                // count and the loads below read back.
                for (const auto& [k, v] : rows) PlayerPrefs::SetString("plain:" + k, v);
                PlayerPrefs::Save();
            }));
            bare.push_back(MicrosOf([&] { db.Write(rows); }));
        }
        // The sizes are set afresh in each round rather than added up or minimised; they describe
        // the buckets as the last save left them, without the counter added to the plain rows.
        best.encodedBytes = 0;
        best.plainBytes = 0;
        for (const auto& b : store.Buckets()) {
            best.encodedBytes += PlayerPrefs::GetString(b->GetBucketKey()).size();
            best.plainBytes += SaveJson::Write(SaveValue(b->Data())).size();
        }
        // The preferences are still open here, so each sample covers building a manager and
        // loading its buckets without opening the file.
        for (int i = 0; i < saves; ++i)
            warm.push_back(MicrosOf([&] {
                SaveDataManager again;
                again.Initialise(&del);
            }));
    }
    PlayerPrefs::Close();
    // 200 saves give 51 samples. The added one keeps the list from being empty for fewer than 4
    // saves, which Median could not handle.
    for (int i = 0; i < saves / 4 + 1; ++i)
        cold.push_back(MicrosOf([&] {
            PlayerPrefs::Open(storeDir);
            SaveDataManager again;
            again.Initialise(&del);
        }));
    PlayerPrefs::Close();

    // Keeps the lowest median over the rounds for each figure on its own, so the best values may
    // come from different rounds.
    best.save = std::min(best.save, Median(save));
    best.encode = std::min(best.encode, Median(encode));
    best.plainPrefs = std::min(best.plainPrefs, Median(plain));
    best.bare = std::min(best.bare, Median(bare));
    best.loadWarm = std::min(best.loadWarm, Median(warm));
    best.loadCold = std::min(best.loadCold, Median(cold));
}

} // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStderrEnabled(false);
    fs::path root;
    bool temporary = false;
    if (argc > 1) {
        // A directory given by the caller is created if needed and kept afterwards, with the
        // databases in it.
        root = argv[1];
        fs::create_directories(root);
    } else {
        // mkdtemp replaces the six X characters in place, so the path has to be in a writable
        // string. It returns null on failure, and the program then ends with code 1.
        std::string tmpl = (fs::temp_directory_path() / "haul_savedata_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return 1;
        root = tmpl;
        temporary = true;
    }
    const int SAVES = 200, ROUNDS = 3;
    std::printf("save-data store: median of %d saves with every bucket changed (best of %d rounds)\n", SAVES, ROUNDS);
    std::printf("data directory: %s\n\n", root.string().c_str());
    // Starts a new Result for each key count, so the two sizes are never mixed, while the rounds
    // of one count fold into the same one.
    for (int extraKeys : {0, 100}) {
        Result r;
        for (int round = 0; round < ROUNDS; ++round) RunRound(root, extraKeys, SAVES, r);
        std::printf("7 buckets, %s:\n", extraKeys == 0 ? "the game's keys" : "100 more keys per game bucket");
        std::printf("  stored bytes per save: %zu encoded, %zu as plain JSON\n", r.encodedBytes, r.plainBytes);
        std::printf("  Save (encode + write + flush)       %10.1f us\n", r.save);
        std::printf("    of which encoding (SaveToDisk)    %10.1f us\n", r.encode);
        std::printf("  plain text via PlayerPrefs          %10.1f us   store/plain = %.2fx\n", r.plainPrefs,
                    r.save / r.plainPrefs);
        std::printf("  plain text via bare SQLite          %10.1f us   store/bare  = %.2fx\n", r.bare, r.save / r.bare);
        std::printf("  load all buckets (prefs in memory)  %10.1f us\n", r.loadWarm);
        std::printf("  open prefs file + load all buckets  %10.1f us\n\n", r.loadCold);
    }
    // Only the directory made here is deleted. By now RunRound has closed the preferences and its
    // bare database.
    if (temporary) fs::remove_all(root);
    return 0;
}
