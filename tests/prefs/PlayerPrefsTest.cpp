/*
 * Checks the PlayerPrefs store: values keep their type, survive closing, and sit in an SQLite file
 * that is set aside when it cannot be read. Each test gets its own temporary directory and a log
 * sink that collects messages in m_log. Without Open the store works in memory; Open loads the
 * file in place of those values, Save and Close write it, and Close leaves the store empty. The
 * store is global, so SetUp and TearDown both close it. The last test kills a writing child
 * process to check that a flush is complete or absent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        std::string tmpl = (fs::temp_directory_path() / "haul_prefs_XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the string's own buffer and
        // m_dir is set afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // Close comes first, since it may still write to the database in m_dir. The sink has to go
        // before the fixture does, because it captures this.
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
    std::vector<std::string> m_log;
    int m_sink = 0;
};

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndOpen) {
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    PlayerPrefs::SetInt("LevelNum", 7);
    PlayerPrefs::SetFloat("volume", 0.1f);
    // The length counts the eleven written characters and the literal's closing zero. Without it
    // the string would end at the zero after a, and embedded zeros would go untested.
    std::string binary("a\0b\xff{\"x\":1}", 12);
    PlayerPrefs::SetString("BUCKET_UPGRADES", binary);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::Save();
    // Save has already put this key into the file, so Close must carry the deletion there too.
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
    // Text that looks like a number is still no int, so the default comes back. Writing the string
    // replaced the int under the same key.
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
    // Starts at byte 4096 and hits every seventh byte, so the header stays intact and the damage
    // is met further in. The header case below swaps 16 bytes for 16, so nothing after them
    // shifts.
    for (size_t i = 4096; i < damagedPages.size(); i += 7) damagedPages[i] = static_cast<char>(0xA5);
    std::string badHeader = valid;
    badHeader.replace(0, 16, "not a database!!");

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"text file", "this is not an sqlite database, just some text\n"},
        {"damaged header", badHeader},
        {"damaged pages", damagedPages},
        {"random bytes", std::string(5000, '\x5c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty directory each round makes the aside name end in 1 again. The last round's
        // files stay for the second corruption after the loop.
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
    // A regular file stands where a parent directory is needed, so the path cannot be created
    // whatever the user's rights.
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
        // The child leaves through _exit, so it runs none of the exit handlers or test teardown
        // copied from the parent. Its counter starts from the stored value and so keeps rising
        // from round to round; next % 5 keeps the blobs to five keys.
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
        // With the parent's write end closed, a child that exits early makes the read return 0
        // instead of blocking. The byte is sent after the first successful Save, so a is at least
        // 1 by then.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "child could not open or flush";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        // The global qualifier is needed because the loop variable kill hides the function.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting reaps the child and makes sure it is gone, with its file locks, before the
        // database is opened here.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

        m_log.clear();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        // The message is evaluated on failure alone, when m_log has an entry, so front is valid
        // there.
        EXPECT_TRUE(m_log.empty()) << m_log.front();
        // Different defaults make two missing keys fail the comparison.
        int a = PlayerPrefs::GetInt("a", -1);
        int b = PlayerPrefs::GetInt("b", -2);
        EXPECT_EQ(a, b);
        EXPECT_GE(a, lastSeen);
        EXPECT_GT(a, 0);
        lastSeen = a;
        // Closing before the next fork keeps an open SQLite connection from being carried into the
        // child.
        PlayerPrefs::Close();
        EXPECT_FALSE(fs::exists(m_dir / "prefs.sqlite3.corrupt-1"));
    }
}

} // namespace
