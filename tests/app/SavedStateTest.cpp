// The real game and its dump tool against a saved-state folder in trouble: a second copy, a
// planted link, a file-size limit, damage. The folder's files are compared byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "tests/support/Process.h"

using haul::test::ReadFile;

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using haul::test::RunHaul;
using haul::test::TempDir;

namespace {

/// A folder holding a game that has reached level 6 with 750 coins.
void SaveLevelSix(const std::string& dir) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("LevelNum", 6);
    PlayerPrefs::SetString("BUCKET_GAMEPLAYSUBMODULE", "{\"simple_bank_money\":\"750\"}");
    PlayerPrefs::Close();
}

nlohmann::json ReadJson(const std::string& path) { return nlohmann::json::parse(ReadFile(path), nullptr, false); }

} // namespace

// The game still runs (and says why nothing is saved), plays from the saved level, and leaves
// every file of the folder as it was.
TEST(SavedState, TroubleAtTheFolderRunsWithoutSavingAndLeavesItAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> before; // after the save is made
        std::function<void()> after;
        const char* logged;
        int startLevel; // the level the run starts from
    };
    TempDir outside;
    const Case cases[] = {
        {"a second copy on the folder", [](const std::string& dir) { ASSERT_TRUE(PlayerPrefs::Open(dir)); },
         [] { PlayerPrefs::Close(); }, "another copy of the game is using", 6},
        {"a planted -wal link",
         [&](const std::string& dir) { fs::create_symlink(outside / "wal", dir + "/prefs.sqlite3-wal"); }, [] {},
         "prefs.sqlite3-wal is a symbolic link", 0},
        {"the store linked out of the folder",
         [&](const std::string& dir) {
             fs::rename(dir + "/prefs.sqlite3", outside / "real.sqlite3");
             fs::create_symlink(outside / "real.sqlite3", dir + "/prefs.sqlite3");
         },
         [] {}, "prefs.sqlite3 is a symbolic link", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data, out;
        SaveLevelSix(data.path());
        c.before(data.path());
        const auto folder = haul::test::FolderSnapshot(data.path());
        const auto elsewhere = haul::test::FolderSnapshot(outside.path());
        auto r = RunHaul(
            {"--headless", "--autoplay", "--levels", "1", "--data-dir", data.path(), "--report", out / "report.json"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.logged), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("nothing will be saved this run"), std::string::npos);
        auto report = ReadJson(out / "report.json");
        ASSERT_TRUE(report.is_object());
        ASSERT_EQ(report["levels"].size(), 1u);
        EXPECT_EQ(report["levels"][0]["index"], c.startLevel);
        EXPECT_GT(report["levels"][0]["coinsPaid"].get<int>(), 0) << "the level was played and paid";
        EXPECT_EQ(haul::test::FolderSnapshot(data.path()), folder);
        EXPECT_EQ(haul::test::FolderSnapshot(outside.path()), elsewhere);
        c.after();
        for (const auto& entry : fs::directory_iterator(outside.path())) fs::remove_all(entry.path());
    }
}

// Past a small file-size limit the game is not killed: the store cannot even grow its shared
// memory file, the game plays on without saving and says so, and the saved level is kept.
TEST(SavedState, AFileSizeLimitDoesNotKillTheGame) {
    TempDir data;
    SaveLevelSix(data.path());
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small{2048, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto r = RunHaul({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.path()});
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("nothing will be saved this run"), std::string::npos) << r.output;
    ASSERT_TRUE(PlayerPrefs::Open(data.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNum"), 6);
    PlayerPrefs::Close();
}

// A dump reads whatever it finds and changes nothing: no file created, moved or written, and
// never the exit code of an unexpected failure.
TEST(SavedState, ADumpChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> make;
        int exitCode;
        const char* shows; // a text the output holds
    };
    const Case cases[] = {
        {"a saved game", [](const std::string& dir) { SaveLevelSix(dir); }, 0, "\"LevelNum\": 6"},
        {"text that is not UTF-8",
         [](const std::string& dir) {
             ASSERT_TRUE(PlayerPrefs::Open(dir));
             PlayerPrefs::SetString("name\xff", "caf\xe9");
             PlayerPrefs::Close();
         },
         0, "caf\xef\xbf\xbd"},
        {"a game killed right after a save",
         [](const std::string& dir) {
             SaveLevelSix(dir);
             pid_t child = fork();
             if (child == 0) {
                 engine::Debug::SetStderrEnabled(false);
                 if (!PlayerPrefs::Open(dir)) _exit(2);
                 PlayerPrefs::SetInt("LevelNum", 7);
                 PlayerPrefs::Save();
                 raise(SIGKILL); // the write-ahead log is left behind, not yet folded in
             }
             int status = 0;
             ASSERT_EQ(waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFSIGNALED(status));
             ASSERT_TRUE(fs::exists(dir + "/prefs.sqlite3-wal"));
         },
         0, "\"LevelNum\": 7"},
        {"a damaged store",
         [](const std::string& dir) {
             SaveLevelSix(dir);
             std::string bytes = ReadFile(dir + "/prefs.sqlite3");
             std::ofstream(dir + "/prefs.sqlite3", std::ios::binary | std::ios::trunc)
                 << bytes.substr(0, bytes.size() - 1);
         },
         0, "\"LevelNum\": 6"},
        {"not a database", [](const std::string& dir) { std::ofstream(dir + "/prefs.sqlite3") << "hello"; }, 1,
         "damaged"},
        {"a linked store", [](const std::string& dir) { fs::create_symlink("/etc/hostname", dir + "/prefs.sqlite3"); },
         1, "symbolic link"},
        {"an empty folder", [](const std::string&) {}, 1, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        c.make(data.path());
        const auto before = haul::test::FolderSnapshot(data.path());
        auto r = RunHaul({"--dump-prefs", "--data-dir", data.path()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.shows), std::string::npos) << r.output;
        EXPECT_EQ(haul::test::FolderSnapshot(data.path()), before);
    }
    TempDir parent;
    auto r = RunHaul({"--dump-prefs", "--data-dir", parent / "none"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(parent / "none")) << "no folder is created";
}
