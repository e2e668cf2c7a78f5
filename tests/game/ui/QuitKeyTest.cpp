// Ctrl+Q in the real window quits through the quit sequence that closing the window runs (the
// pause that schedules the come-back reminders, then the save); a plain Q does not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/Process.h"

using haul::test::FirstLineOf;
using haul::test::ReadFile;
using haul::test::Shell;

namespace fs = std::filesystem;

// Runs the built game on a virtual display once for each key and judges it from outside, by its
// exit code, its log and its data folder.
TEST(QuitKey, CtrlQQuitsThroughTheQuitSequenceAndAPlainQDoesNot) {
    if (!Shell("command -v xdotool") || !Shell("command -v Xvfb")) GTEST_SKIP() << "needs xdotool and Xvfb";
    struct Case {
        const char* keys;
        bool quits;
    };
    // Each round gets its own folder, display and game process, so files left by one key cannot
    // satisfy the checks of the other.
    for (const Case& c : {Case{"ctrl+q", true}, Case{"q", false}}) {
        SCOPED_TRACE(c.keys);
        haul::test::TempDir dir;
        haul::test::ChildProcess xvfb;
        const std::string display = haul::test::StartXvfb(xvfb, "540x960x24", dir / "xvfb.txt");
        ASSERT_FALSE(display.empty()) << ReadFile(dir / "xvfb.txt");
        haul::test::ChildProcess game;
        ASSERT_TRUE(game.Start({HAUL_BINARY, "--data-dir", dir / "data", "--log", dir / "log"},
                               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, -1, dir / "game.txt"));
        std::string window;
        // Polls for up to about a minute, ten times a second, because the window appears some time
        // after the process starts.
        for (int i = 0; i < 600 && window.empty(); ++i) {
            window = FirstLineOf(haul::test::Xdotool(display) + "search --name '^Haul$'");
            if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window.empty()) << ReadFile(dir / "game.txt");
        // Frames are running: the level has registered and filled its container.
        for (int i = 0; i < 300 && ReadFile(dir / "log").find("spawn cargo item") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The window needs the keyboard focus before the key is sent.
        ASSERT_TRUE(haul::test::FocusWindow(display, window));
        ASSERT_TRUE(Shell(haul::test::Xdotool(display) + "key --window " + window + " " + c.keys));
        // Quitting may take up to 30 seconds, while two seconds without an exit are enough to
        // accept that the plain key did nothing. A result of -1 means that the game is still
        // running.
        const int code = game.Wait(c.quits ? 30.0 : 2.0);
        if (!c.quits) {
            EXPECT_EQ(code, -1) << "a plain Q must not quit: " << ReadFile(dir / "game.txt");
            // Signal 15 asks the game to terminate, since this round leaves it running.
            game.Signal(15);
            game.Wait(30.0);
            continue;
        }
        EXPECT_EQ(code, 0) << ReadFile(dir / "game.txt");
        const std::string log = ReadFile(dir / "log");
        // The exit code alone would not show that the quit sequence ran; the reminder line stands
        // for the pause and the preferences file for the save.
        EXPECT_NE(log.find("LocalPushNotification: would schedule the come-back reminders"), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(fs::path(dir / "data") / "prefs.sqlite3"));
    }
}
