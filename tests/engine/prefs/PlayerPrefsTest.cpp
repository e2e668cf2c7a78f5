#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <functional>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "tests/support/Process.h"

using haul::test::ReadFile;

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        std::string tmpl = (fs::temp_directory_path() / "haul_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        PlayerPrefs::Close();
        engine::Debug::RemoveSink(m_sink);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path DbPath() const { return m_dir / "prefs.sqlite3"; }
    bool LogMentions(const std::string& text) const {
        for (const auto& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path m_dir;
    int m_lockFd = -1;
    std::vector<std::string> m_log;
    int m_sink = 0;
};

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndOpen) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    PlayerPrefs::SetInt("LevelNum", 7);
    PlayerPrefs::SetFloat("volume", 0.1f);
    std::string binary("a\0b\xff{\"x\":1}", 12);
    PlayerPrefs::SetString("BUCKET_UPGRADES", binary);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetInt("LevelNum", 8); // unsaved here: Close must write it
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelNum"));

    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 8);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("BUCKET_UPGRADES"), binary);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    auto keys = PlayerPrefs::Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "BUCKET_UPGRADES");
    EXPECT_EQ(keys[0].type, PlayerPrefs::Type::String);
    EXPECT_EQ(keys[1].key, "LevelNum");
    EXPECT_EQ(keys[1].intValue, 8);
    EXPECT_EQ(keys[2].type, PlayerPrefs::Type::Float);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("after", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    ASSERT_EQ(PlayerPrefs::Keys().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

TEST_F(PlayerPrefsTest, KeyHoldsOneTypeAndOtherTypesReadTheDefault) {
    PlayerPrefs::SetInt("k", 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), 9.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    PlayerPrefs::SetString("k", "3");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "3");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
}

TEST_F(PlayerPrefsTest, StoreWithoutDatabaseKeepsValuesInMemoryOnly) {
    PlayerPrefs::SetInt("k", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_FALSE(fs::exists(DbPath()));
    // Opening a database replaces the memory-only contents by the file's.
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    // A valid database to damage, with more than one page so damage can land past the header.
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'x'));
    PlayerPrefs::Close();
    const std::string valid = ReadFile(DbPath());
    ASSERT_GT(valid.size(), 8192u);

    std::string damagedPages = valid;
    for (size_t i = 4096; i < damagedPages.size(); i += 7) damagedPages[i] = static_cast<char>(0xA5);
    std::string badHeader = valid;
    badHeader.replace(0, 16, "not a database!!");
    // Files that SQLite reads without complaint but whose table is not laid out as the game's.
    std::string flippedSchemaBit = valid;
    const size_t keyColumn = flippedSchemaBit.find("key TEXT PRIMARY KEY");
    ASSERT_NE(keyColumn, std::string::npos);
    flippedSchemaBit[keyColumn] ^= 1; // "jey TEXT PRIMARY KEY"
    auto altered = [&](const char* sql) {
        const fs::path copy = m_dir / "altered.sqlite3";
        WriteFile(copy, valid);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
        std::string bytes = ReadFile(copy);
        fs::remove(copy);
        return bytes;
    };

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"text file", "this is not an sqlite database, just some text\n"},
        {"damaged header", badHeader},
        {"damaged pages", damagedPages},
        {"random bytes", std::string(5000, '\x5c')},
        {"one byte short", valid.substr(0, valid.size() - 1)},
        {"half a page short", valid.substr(0, valid.size() - 2048)},
        {"a flipped bit in the schema", flippedSchemaBit},
        {"no prefs table", altered("ALTER TABLE prefs RENAME TO other")},
        {"a column renamed", altered("ALTER TABLE prefs RENAME COLUMN value TO amount")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove(entry.path());
        m_log.clear();
        WriteFile(DbPath(), c.bytes);

        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        EXPECT_TRUE(PlayerPrefs::Keys().empty());
        EXPECT_TRUE(LogMentions(DbPath().string())) << "the log names the file";
        const fs::path aside = m_dir / "prefs.sqlite3.corrupt-1";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(aside), c.bytes) << "the unreadable file is kept byte for byte";
        EXPECT_TRUE(LogMentions(aside.string()));

        // The fresh database works.
        PlayerPrefs::SetInt("LevelNum", 3);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 3);
        PlayerPrefs::Close();
    }

    // A second corruption gets a new name; the first one set aside is untouched.
    WriteFile(DbPath(), "second bad file");
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_EQ(ReadFile(m_dir / "prefs.sqlite3.corrupt-1"), cases.back().bytes);
    EXPECT_EQ(ReadFile(m_dir / "prefs.sqlite3.corrupt-2"), "second bad file");
}

TEST_F(PlayerPrefsTest, UncreatableDirectoryFallsBackToMemory) {
    WriteFile(m_dir / "plainfile", "x");
    EXPECT_FALSE(PlayerPrefs::Open((m_dir / "plainfile" / "sub").string()));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(LogMentions("plainfile"));
    PlayerPrefs::SetInt("k", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

// A child process flushes two keys holding the same counter, over and over, and is killed at
// random moments. Every open afterwards must succeed, see both keys equal (never half of a
// flush), and never see the counter go back.
TEST_F(PlayerPrefsTest, KilledFlushIsAllOrNothing) {
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int lastSeen = 0;
    const std::string blob(3000, 'q'); // makes a flush span several pages

    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            engine::Debug::SetStderrEnabled(false);
            if (!PlayerPrefs::Open(m_dir.string())) _exit(2);
            bool signalled = false;
            for (;;) {
                int next = PlayerPrefs::GetInt("a") + 1;
                PlayerPrefs::SetInt("a", next);
                PlayerPrefs::SetString("blob" + std::to_string(next % 5), blob + std::to_string(next));
                PlayerPrefs::SetInt("b", next);
                if (!PlayerPrefs::Save()) _exit(3);
                if (!signalled) {
                    char c = 1;
                    if (write(ready[1], &c, 1) != 1) _exit(4);
                    signalled = true;
                }
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "child could not open or flush";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

        m_log.clear();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        EXPECT_TRUE(m_log.empty()) << m_log.front();
        int a = PlayerPrefs::GetInt("a", -1);
        int b = PlayerPrefs::GetInt("b", -2);
        EXPECT_EQ(a, b);
        EXPECT_GE(a, lastSeen);
        EXPECT_GT(a, 0);
        lastSeen = a;
        PlayerPrefs::Close();
        EXPECT_FALSE(fs::exists(m_dir / "prefs.sqlite3.corrupt-1"));
    }
}

} // namespace

namespace {

/// Runs `body` in a child process (so limits and identities it takes stay there) and returns
/// its exit code, or 128 + the signal that ended it.
int RunInChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        engine::Debug::SetStderrEnabled(false);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Lowers the descriptor limit so that only `spare` more descriptors can be opened.
void LeaveSpareDescriptors(int spare) {
    int open = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++open;
    }
    // The iterator's own descriptor was counted and is closed again.
    rlimit limit{static_cast<rlim_t>(open - 1 + spare), static_cast<rlim_t>(open - 1 + spare)};
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

// Trouble that says nothing about the saved values: the store runs without saving, says why,
// and every file (and anything a link points at) stays exactly as it was.
TEST_F(PlayerPrefsTest, TemporaryTroubleLeavesTheSaveInPlace) {
    const fs::path outside = m_dir / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> plant; // in the test, before the child runs
        std::function<void()> limit; // in the child, before it opens the store
        bool readsValues;            // the saved level is still seen
    };
    const std::vector<Case> cases = {
        {"no descriptor left", [] {}, [] { LeaveSpareDescriptors(0); }, false},
        {"one descriptor left", [] {}, [] { LeaveSpareDescriptors(1); }, false},
        {"unreadable file",
         [&] {
             fs::permissions(DbPath(), fs::perms::none);
             fs::permissions(m_dir, fs::perms::all);
         },
         [] {
             // Root reads any file: the child becomes an ordinary user first.
             if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
         },
         false},
        {"read-only file",
         [&] {
             fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             fs::permissions(m_dir, fs::perms::all);
             // The folder and its lock are the user's own; only the store may not be written.
             fs::permissions(m_dir / "prefs.lock", fs::perms::all);
         },
         [] {
             // Root writes any file: the child becomes an ordinary user first.
             if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
         },
         true},
        {"planted -wal link", [&] { fs::create_symlink(outside / "wal", m_dir / "prefs.sqlite3-wal"); }, [] {}, false},
        {"planted -shm link", [&] { fs::create_symlink(outside / "shm", m_dir / "prefs.sqlite3-shm"); }, [] {}, false},
        {"store linked out of its folder",
         [&] {
             fs::rename(DbPath(), outside / "prefs.sqlite3");
             fs::create_symlink(outside / "prefs.sqlite3", DbPath());
         },
         [] {}, false},
        {"folder locked by another copy",
         [&] {
             // The lock another game process would hold.
             m_lockFd = open((m_dir / "prefs.lock").c_str(), O_RDWR | O_CREAT, 0644);
             ASSERT_EQ(flock(m_lockFd, LOCK_EX | LOCK_NB), 0);
         },
         [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(outside);
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        PlayerPrefs::SetInt("LevelNum", 6);
        PlayerPrefs::SetString("BUCKET_GAMEPLAYSUBMODULE", "{\"simple_bank_money\":\"750\"}");
        PlayerPrefs::Close();
        c.plant();
        const auto before = haul::test::FolderSnapshot(m_dir);
        const auto outsideBefore = haul::test::FolderSnapshot(outside);

        const int code = RunInChild([&] {
            c.limit();
            if (PlayerPrefs::Open(m_dir.string())) return 10;
            if (PlayerPrefs::NotSavingReason().empty()) return 11;
            if (c.readsValues && PlayerPrefs::GetInt("LevelNum") != 6) return 12;
            PlayerPrefs::SetInt("LevelNum", 99);
            if (PlayerPrefs::Save()) return 13;
            PlayerPrefs::Close();
            return 0;
        });
        EXPECT_EQ(code, 0) << "10: opened for saving, 11: no reason given, 12: saved level not read, "
                              "13: a save claimed success";
        if (m_lockFd >= 0) {
            close(m_lockFd);
            m_lockFd = -1;
        }
        std::error_code ec;
        fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::owner_write, ec);
        EXPECT_EQ(haul::test::FolderSnapshot(m_dir), before);
        EXPECT_EQ(haul::test::FolderSnapshot(outside), outsideBefore) << "nothing is written through a link";
    }
    // In the same process the trouble is logged, naming the file, and the player is told.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    fs::create_symlink("/nonexistent/wal", m_dir / "prefs.sqlite3-wal");
    EXPECT_FALSE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_TRUE(LogMentions("prefs.sqlite3-wal is a symbolic link"));
    EXPECT_FALSE(PlayerPrefs::NotSavingReason().empty());
    EXPECT_FALSE(fs::exists(DbPath())) << "no store is created beside a planted link";
}

// The store's file deleted or replaced while the game runs: the next save says so and writes
// nothing more, neither through the folder's names nor into what now stands there.
TEST_F(PlayerPrefsTest, AStoreDeletedOrReplacedWhileOpenIsNotWrittenAgain) {
    const fs::path other = m_dir / "other";
    // Another store under `other`, holding LevelNum 42 (in its log while `keepOpen`).
    auto makeOther = [&](sqlite3** keepOpen) {
        fs::create_directories(other);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((other / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                               "type INTEGER NOT NULL, value) WITHOUT ROWID; PRAGMA user_version=1; "
                               "INSERT INTO prefs VALUES('LevelNum', 0, 42);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        if (keepOpen)
            *keepOpen = db;
        else
            sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* logged;
        std::vector<const char*> theirs; // the files that now stand in the folder in place of ours
        std::optional<int> levelThere;   // what the folder's store holds afterwards; none: no store
    };
    sqlite3* writer = nullptr;
    const std::vector<Case> cases = {
        {"deleted with its companions",
         [&] {
             for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(DbPath().string() + suffix);
         },
         "was deleted",
         {},
         std::nullopt},
        {"deleted, its log left", [&] { fs::remove(DbPath()); }, "was deleted", {}, std::nullopt},
        {"replaced by another store",
         [&] {
             makeOther(nullptr);
             fs::rename(other / "prefs.sqlite3", DbPath());
         },
         "was replaced by another file",
         {""},
         42},
        {"replaced by another store and its log",
         [&] {
             makeOther(&writer);
             // Copied in beside ours, then renamed over them, as a restore would.
             for (const char* suffix : {"", "-wal"}) {
                 fs::copy_file(other.string() + "/prefs.sqlite3" + suffix, m_dir / "incoming");
                 fs::rename(m_dir / "incoming", DbPath().string() + suffix);
             }
             sqlite3_close(writer);
         },
         "was replaced by another file",
         {"", "-wal"},
         42},
        {"replaced by a link",
         [&] {
             makeOther(nullptr);
             fs::remove(DbPath());
             fs::create_symlink(other / "prefs.sqlite3", DbPath());
         },
         "not a plain file",
         {""},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        m_log.clear();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        PlayerPrefs::SetInt("LevelNum", 6);
        ASSERT_TRUE(PlayerPrefs::Save());
        c.act();
        std::map<std::string, std::string> replacement;
        for (const char* suffix : c.theirs) replacement[suffix] = ReadFile(DbPath().string() + suffix);

        PlayerPrefs::SetInt("LevelNum", 7);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_FALSE(PlayerPrefs::NotSavingReason().empty()) << "the player is told";
        EXPECT_TRUE(LogMentions(DbPath().string() + " " + c.logged) || LogMentions(c.logged)) << c.logged;
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 7) << "play goes on";
        EXPECT_FALSE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        for (const auto& [suffix, bytes] : replacement)
            EXPECT_TRUE(ReadFile(DbPath().string() + suffix) == bytes)
                << "prefs.sqlite3" << suffix << " is not written";
        for (const char* suffix : {"-wal", "-shm"}) {
            if (!replacement.count(suffix)) {
                EXPECT_FALSE(fs::exists(DbPath().string() + suffix)) << "the store's own prefs.sqlite3" << suffix;
            }
        }
        if (c.levelThere) {
            ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
            EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), *c.levelThere);
            PlayerPrefs::Close();
        } else {
            const fs::file_status there = fs::symlink_status(DbPath());
            EXPECT_TRUE(!fs::exists(there) || fs::is_symlink(there)) << "no store is made again";
        }
    }
}

// Two processes on one folder: the second reads the saved values and writes nothing; once the
// first has gone, the folder is free again.
TEST_F(PlayerPrefsTest, SecondCopyOnOneFolderNeverOverwrites) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    PlayerPrefs::SetInt("LevelNum", 6);
    ASSERT_TRUE(PlayerPrefs::Save());
    const int code = RunInChild([&] {
        // The child's own copy of the parent's store is dropped unsaved, as by a new process.
        if (PlayerPrefs::Open(m_dir.string())) return 10;
        if (PlayerPrefs::GetInt("LevelNum") != 6) return 11;
        PlayerPrefs::SetInt("LevelNum", 4);
        PlayerPrefs::Close();
        return 0;
    });
    EXPECT_EQ(code, 0);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 6) << "progress is never rolled back";
    EXPECT_TRUE(PlayerPrefs::NotSavingReason().empty());
}

// A write past the file-size limit fails like a full disk: the game lives on, the changes stay
// pending and the player is told; the file keeps its last good state.
TEST_F(PlayerPrefsTest, FileSizeLimitFailsTheSaveAndKeepsTheFile) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    PlayerPrefs::SetInt("LevelNum", 6);
    PlayerPrefs::Close();
    const int code = RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        PlayerPrefs::Open(m_dir.string());
        PlayerPrefs::SetString("big", std::string(20000, 'x'));
        if (PlayerPrefs::Save()) return 10;
        if (PlayerPrefs::NotSavingReason().empty()) return 11;
        if (PlayerPrefs::GetString("big").size() != 20000) return 12;
        return 0;
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 6);
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    EXPECT_FALSE(fs::exists(m_dir / "prefs.sqlite3.corrupt-1"));
}

// Rows whose stored value does not match their type code: read when the meaning is clear,
// otherwise kept under another key before the game may write the key again.
TEST_F(PlayerPrefsTest, RowsOfAnotherStorageTypeAreReadOrKeptAside) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    PlayerPrefs::Close();
    struct Row {
        const char* key;
        const char* sql; // type code, value
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    const std::vector<Row> rows = {
        {"int as real", "0, 5.0", 5, {}, {}},
        {"int as text", "0, '12'", 12, {}, {}},
        {"int as text with point", "0, ' 7.0 '", 7, {}, {}},
        {"float as text", "1, '2.5'", {}, 2.5f, {}},
        {"float as int", "1, 3", {}, 3.0f, {}},
        {"string as int", "2, 12345", {}, {}, "12345"},
        {"unknown code, real", "7, 1.5", {}, 1.5f, {}},
        {"unknown code, text", "9, 'x'", {}, {}, "x"},
        {"int as fraction", "0, 2.5", {}, {}, {}},
        {"int out of range", "0, 3000000000", {}, {}, {}},
        {"int as words", "0, 'five'", {}, {}, {}},
        {"float as blob", "1, x'00ff'", {}, {}, {}},
        {"string as null", "2, NULL", {}, {}, {}},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    for (const Row& r : rows) {
        const std::string sql = std::string("INSERT INTO prefs VALUES('") + r.key + "', " + r.sql + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    m_log.clear();
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const bool readable = r.asInt || r.asFloat || r.asString;
        EXPECT_EQ(PlayerPrefs::HasKey(r.key), readable);
        if (r.asInt) {
            EXPECT_EQ(PlayerPrefs::GetInt(r.key, -1), *r.asInt);
        }
        if (r.asFloat) {
            EXPECT_EQ(PlayerPrefs::GetFloat(r.key, -1), *r.asFloat);
        }
        if (r.asString) {
            EXPECT_EQ(PlayerPrefs::GetString(r.key, "-"), *r.asString);
        }
        EXPECT_EQ(LogMentions(std::string(r.key) + ".corrupt-1"), !readable) << "unreadable rows are kept";
        PlayerPrefs::SetInt(r.key, 1); // the game writing the key again
    }
    PlayerPrefs::Close();
    // The next open finds the copies (themselves unreadable) and copies nothing again.
    m_log.clear();
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_FALSE(LogMentions(".corrupt-2"));
    for (const Row& r : rows) EXPECT_EQ(PlayerPrefs::GetInt(r.key, -1), 1) << r.key;
    PlayerPrefs::Close();
    // The copies hold the stored values themselves.
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, quote(value) FROM prefs WHERE key = 'int as words.corrupt-1'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "'five'");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Reading for a dump changes nothing in the folder, whatever state the store is in, and shows
// the values a normal open would.
TEST_F(PlayerPrefsTest, ReadOnlyOpenChangesNothing) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    for (int i = 0; i < 100; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'x'));
    PlayerPrefs::SetInt("LevelNum", 6);
    PlayerPrefs::Close();
    const std::string valid = ReadFile(DbPath());
    std::string damaged = valid;
    for (size_t i = 4096; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(0xA5);

    struct Case {
        const char* name;
        std::function<void()> make;
        bool reads; // LevelNum is shown
    };
    const std::vector<Case> cases = {
        {"clean", [] {}, true},
        {"damaged pages", [&] { WriteFile(DbPath(), damaged); }, false},
        {"not a database", [&] { WriteFile(DbPath(), "hello"); }, false},
        {"log left by a killed writer",
         [&] {
             ASSERT_EQ(RunInChild([&] {
                           PlayerPrefs::Open(m_dir.string());
                           PlayerPrefs::SetInt("LevelNum", 7);
                           PlayerPrefs::Save();
                           raise(SIGKILL);
                           return 0;
                       }),
                       128 + SIGKILL);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(DbPath(), valid);
        c.make();
        const auto before = haul::test::FolderSnapshot(m_dir);
        std::string problem;
        PlayerPrefs::OpenReadOnly(m_dir.string(), problem);
        if (c.reads) {
            EXPECT_GE(PlayerPrefs::GetInt("LevelNum"), 6) << problem;
        } else {
            EXPECT_FALSE(problem.empty());
        }
        PlayerPrefs::SetInt("LevelNum", 1);
        EXPECT_FALSE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        EXPECT_EQ(haul::test::FolderSnapshot(m_dir), before);
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove_all(entry.path());
    }
    std::string problem;
    EXPECT_FALSE(PlayerPrefs::OpenReadOnly((m_dir / "none").string(), problem));
    EXPECT_FALSE(fs::exists(m_dir / "none")) << "no folder is created";
}
