// A signal (the system shutting down, Ctrl-C in the terminal) quits the windowed game through
// its quit sequence in every state of the loop: playing, paused because another window took
// the focus, and paused because the window was unmapped. The other window is a real second
// X client (glxgears); the game's own Xvfb keeps other tests out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/Process.h"

using haul::test::FirstLineOf;
using haul::test::ReadFile;
using haul::test::Shell;

namespace fs = std::filesystem;

namespace {

bool WaitForText(const std::string& file, const std::string& needle, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(file).find(needle) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string FindWindow(const std::string& display, const std::string& name) {
    std::string window;
    for (int i = 0; i < 300 && window.empty(); ++i) {
        window = FirstLineOf(haul::test::Xdotool(display) + "search --name '" + name + "'");
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window;
}

} // namespace

TEST(SignalQuit, ASignalQuitsAndSavesWhetherTheWindowIsPlayingUnfocusedOrUnmapped) {
    if (!Shell("command -v xdotool") || !Shell("command -v Xvfb")) GTEST_SKIP() << "needs xdotool and Xvfb";
    enum class Away { NO, OTHER_WINDOW_FOCUSED, UNMAPPED };
    struct Case {
        const char* name;
        Away away;
        int signal;
        const char* logged;
    };
    const Case cases[] = {
        {"playing", Away::NO, SIGINT, "Interrupted: quitting"},
        {"another window has the focus", Away::OTHER_WINDOW_FOCUSED, SIGTERM, "Terminated: quitting"},
        {"unmapped", Away::UNMAPPED, SIGTERM, "Terminated: quitting"},
    };
    const bool haveGears = Shell("command -v glxgears");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.away == Away::OTHER_WINDOW_FOCUSED && !haveGears) {
            ADD_FAILURE() << "glxgears (mesa-utils) is not installed";
            continue;
        }
        haul::test::TempDir dir;
        haul::test::ChildProcess xvfb;
        const std::string display = haul::test::StartXvfb(xvfb, "540x960x24", dir / "xvfb.txt");
        ASSERT_FALSE(display.empty()) << ReadFile(dir / "xvfb.txt");
        const std::string log = dir / "log";
        haul::test::ChildProcess game;
        ASSERT_TRUE(game.Start({HAUL_BINARY, "--data-dir", dir / "data", "--log", log, "--report", dir / "report.json"},
                               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, -1, dir / "game.txt"));
        const std::string window = FindWindow(display, "^Haul$");
        ASSERT_FALSE(window.empty()) << ReadFile(dir / "game.txt");
        ASSERT_TRUE(WaitForText(log, "spawn cargo item", 30)) << "no frames ran: " << ReadFile(dir / "game.txt");
        ASSERT_TRUE(haul::test::FocusWindow(display, window));

        haul::test::ChildProcess gears;
        if (c.away == Away::OTHER_WINDOW_FOCUSED) {
            ASSERT_TRUE(gears.Start({"glxgears"}, {"DISPLAY=" + display}, -1, dir / "gears.txt"));
            const std::string other = FindWindow(display, "glxgears");
            ASSERT_FALSE(other.empty()) << ReadFile(dir / "gears.txt");
            ASSERT_TRUE(haul::test::FocusWindow(display, other));
        } else if (c.away == Away::UNMAPPED) {
            ASSERT_TRUE(Shell(haul::test::Xdotool(display) + "windowunmap --sync " + window));
        }
        if (c.away != Away::NO) {
            // The game is paused, as on a phone sent to the background: the pause has saved.
            ASSERT_TRUE(WaitForText(log, "LocalPushNotification: would schedule the come-back reminders", 30))
                << ReadFile(log);
        }

        game.Signal(c.signal);
        EXPECT_EQ(game.Wait(30.0), 0) << ReadFile(dir / "game.txt");
        EXPECT_NE(ReadFile(log).find(c.logged), std::string::npos) << ReadFile(log);
        // The quit sequence ran to its end: the report is written after the save.
        EXPECT_NE(ReadFile(dir / "report.json").find("\"levelNum\""), std::string::npos) << ReadFile(log);
        EXPECT_TRUE(fs::exists(fs::path(dir / "data") / "prefs.sqlite3"));
        auto dump = haul::test::RunHaul({"--dump-prefs", "--data-dir", dir / "data"});
        EXPECT_EQ(dump.exitCode, 0) << dump.output;
        EXPECT_NE(dump.output.find("BUCKET"), std::string::npos) << "the save store was written: " << dump.output;
    }
}
