/*
 * Starts the game as a separate process with different arguments and checks the signal, the exit
 * code and fragments of the output. A test that needs changed content copies the assets to a
 * temporary folder, edits the copy and passes it with --assets, so the shipped files are only
 * read. The two tests with a table run its cases through one loop, which adds the case's own
 * arguments to a common set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace fs = std::filesystem;
using haul::test::RunHaul;
using haul::test::TempDir;

TEST(CommandLine, HeadlessRunOfTenFramesExitsCleanly) {
    TempDir data;
    auto r = RunHaul({"--headless", "--frames", "10", "--data-dir", data.path()});
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(CommandLine, CorruptedSceneNamesTheFileAndPlaceAndExitsNonZero) {
    TempDir data, assets;
    fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
    // Break the first scene: a member that is not JSON.
    fs::path main = fs::path(assets.path()) / "scenes" / "Main.json";
    ASSERT_TRUE(fs::exists(main));
    std::string text;
    {
        std::ifstream in(main);
        // The braces close this stream before the same file is opened for writing, and the output
        // stream below before the game reads it.
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Starting at index 1 skips the document's own opening brace. The word goes in front of the
    // next one, so {"a": {}} becomes {"a": oops {}}, which no longer parses.
    auto pos = text.find('{', 1);
    ASSERT_NE(pos, std::string::npos);
    text.insert(pos, "oops ");
    {
        std::ofstream out(main);
        out << text;
    }
    auto r = RunHaul({"--headless", "--frames", "10", "--data-dir", data.path(), "--assets", assets.path()});
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Main.json"), std::string::npos) << r.output;
    // Text that does not parse has no JSON path to name, so the place is a line here.
    EXPECT_NE(r.output.find("line"), std::string::npos) << "names the place: " << r.output;
}

TEST(CommandLine, UnknownOptionIsRefused) {
    // Given alone, without --headless or a data folder: the refusal must not depend on other
    // options.
    auto r = RunHaul({"--no-such-option"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.signal, 0);
}

TEST(CommandLine, ABrokenLevelIsReportedWithItsPlaceAtStartUpAndTheSaveIsKept) {
    // The main scene is sound; the level's truck template is not. The start-up check refuses it
    // with an error naming the file and place, and the process neither crashes nor loses the
    // saved state.
    TempDir data, assets;
    fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
    for (auto& entry : fs::directory_iterator(fs::path(assets.path()) / "templates")) {
        // rfind with position 0 is a starts-with test: TruckSolo.json is overwritten, a name such
        // as Crate.json is skipped. Subfolders are not entered.
        if (entry.path().filename().string().rfind("Truck", 0) != 0) continue;
        // The new text is valid JSON, so it passes the parser and is refused for its component
        // type. Each truck template in this folder gets it, whichever one a level uses.
        std::ofstream(entry.path())
            << "{\"root\": {\"name\": \"Truck\", \"components\": [{\"type\": \"NoSuchThing\"}]}}";
    }
    auto r = RunHaul({"--headless", "--frames", "30", "--data-dir", data.path(), "--assets", assets.path()});
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("root.components[0].type: unknown component type \"NoSuchThing\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("templates/Truck"), std::string::npos) << r.output;
    // The data folder is new, so this file was made by this very run.
    EXPECT_TRUE(fs::exists(fs::path(data.path()) / "prefs.sqlite3")) << "the quit sequence still ran";
}

// The exit codes as the README lists them: 1 an output could not be written, 2 bad content or
// arguments, 4 nothing could be played; each with a message that says what went wrong.
TEST(CommandLine, EachFailureExitsWithItsCodeAndAClearMessage) {
    // The cases share one data folder, so a later case may find what an earlier one saved.
    TempDir data;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message; // in the output
    };
    // /dev/zero never ends, so reading the script must stop at the size limit. /dev/full opens
    // normally and fails on writing, while a path in a folder that does not exist fails on
    // opening. The cases that expect 1 carry --frames, so a run that does start also ends.
    const Case cases[] = {
        {{"--dt", "nan"}, 2, "--dt: must be a finite number"},
        {{"--seconds", "nan"}, 2, "--seconds: must be a finite number"},
        {{"--window-dt", "inf"}, 2, "--window-dt: must be a finite number"},
        {{"--width", "5"}, 2, "--width: must be in 64..8192, got 5"},
        {{"--frames", "many"}, 2, "--frames"},
        {{"--no-such-option"}, 2, "--no-such-option"},
        {{"--input", "/dev/zero"}, 2, "/dev/zero: the input script is larger than 4 MiB"},
        {{"--input", data.path()}, 2, data.path() + ": is a folder, not an input script"},
        {{"--report", "/dev/full", "--frames", "3"}, 1, "cannot write the report /dev/full"},
        {{"--record", data / "no/such/folder.rec", "--frames", "3"}, 1, "cannot write the recording"},
        {{"--trace", "/dev/full", "--frames", "3"}, 1, "cannot write the trace /dev/full: No space left on device"},
        {{"--log", "/dev/full", "--frames", "3"}, 1, "cannot write the log /dev/full: No space left on device"},
        {{"--trace", data / "no/such/folder.jsonl", "--frames", "3"}, 1, "cannot open the trace file"},
        {{"--audio-out", "/dev/full", "--frames", "3"}, 1, "cannot write the sound to /dev/full"},
        {{"--screenshot", data / "shot.png", "--at-frame", "2"}, 2, "--screenshot needs a window"},
        {{"--scene", "Level01", "--autoplay"}, 2, "scene 'Level01' has no game manager"},
        {{"--simulate-economy", "--plays", "2", "--out", data / "eco", "--assets", data / "none"},
         2,
         "the economy could not be simulated"},
        // What a validation would silently leave out is refused.
        {{"--validate", "--report", data / "report.json"}, 2, "--report excludes --validate"},
        {{"--validate", "--autoplay"}, 2, "--autoplay excludes --validate"},
        {{"--validate", "--replay", data / "run.rec"}, 2, "--replay excludes --validate"},
        {{"--validate", "--simulate-economy", "--out", data / "eco"}, 2, "--validate excludes --simulate-economy"},
        {{"--safe-area", "0,47,0"}, 2, "--safe-area: At least 4 required"},
        {{"--safe-area", "0,-4,0,3"}, 2, "--safe-area: Value -4 not in range"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        auto r = RunHaul(args, 60);
        EXPECT_EQ(r.signal, 0) << r.output;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLine, TheBotGivesUpWhereNothingCanBePressedButPlaysOnAnyShapeOfScreen) {
    // A picture over the whole screen, above the game's screens, takes every press: the bot
    // finds nothing it can press and gives up instead of waiting. A flat wide window is played.
    TempDir data, assets;
    fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
    const fs::path main = fs::path(assets.path()) / "scenes" / "Main.json";
    std::string text;
    {
        std::ifstream in(main);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto objects = text.find("\"objects\": [");
    ASSERT_NE(objects, std::string::npos);
    // The searched text is 12 characters long, so +12 lands just behind the bracket. The cover
    // becomes the first object, and its trailing comma joins it to the next one; the list must
    // therefore not be empty.
    text.insert(objects + 12, R"({"name": "Cover", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"m_sortingOrder": 10}}, {"type": "Image"}]},)");
    {
        std::ofstream out(main);
        out << text;
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Only the first case gets the covered assets. The other two use the shipped content, where
    // the event name in the output shows that a level was completed.
    const Case cases[] = {
        {{"--assets", assets.path(), "--width", "540", "--height", "960"}, 4, "AutoplayBot: no level outcome"},
        {{"--width", "2000", "--height", "300"}, 0, "SendLevelCompleteEvent"},
        {{"--width", "2400", "--height", "1080"}, 0, "SendLevelCompleteEvent"},
    };
    for (const Case& c : cases) {
        // Counts from the end: the third last argument is the width and the last the height,
        // giving "540 960" for the first case. Keep these two options last in each case.
        SCOPED_TRACE(c.args.at(c.args.size() - 3) + " " + c.args.back());
        // A new save for each run, so progress made in one case does not carry into the next.
        TempDir save;
        std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "1", "--data-dir", save.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunHaul(args, 120);
        EXPECT_EQ(r.signal, 0) << r.output;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}
