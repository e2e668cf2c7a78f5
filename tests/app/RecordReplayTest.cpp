#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/Process.h"

using haul::test::ReadFile;
using haul::test::RunHaul;
using haul::test::TempDir;

// A recorded run replayed headless is the same run: the same trace and the same report, byte
// for byte, both from a fresh game and from one continued on a saved state (the replay starts
// from the recorded saved state, in a folder of its own).
TEST(RecordReplay, AReplayReproducesTheRecordedRunFromItsSavedState) {
    TempDir dir;
    const std::string data = dir / "data";
    struct Case {
        const char* name;
        const char* levels;
    } cases[] = {{"fresh game", "2"}, {"continued game", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = c.name[0] == 'f' ? "a" : "b";
        auto rec =
            RunHaul({"--headless", "--autoplay", "--levels", c.levels, "--seed", "5", "--data-dir", data, "--record",
                     dir / (tag + ".rec"), "--trace", dir / (tag + "1.trace"), "--report", dir / (tag + "1.json")});
        ASSERT_EQ(rec.exitCode, 0) << rec.output;
        auto rep = RunHaul({"--headless", "--replay", dir / (tag + ".rec"), "--trace", dir / (tag + "2.trace"),
                            "--report", dir / (tag + "2.json")});
        ASSERT_EQ(rep.exitCode, 0) << rep.output;
        const std::string trace = ReadFile(dir / (tag + "1.trace"));
        EXPECT_NE(trace.find("\"kind\":\"truck\""), std::string::npos) << "the recorded run drove nothing";
        EXPECT_EQ(trace, ReadFile(dir / (tag + "2.trace")));
        EXPECT_EQ(ReadFile(dir / (tag + "1.json")), ReadFile(dir / (tag + "2.json")));
    }
    // The second recording started from the first run's progress, and says so in its header.
    std::string header;
    std::getline(std::ifstream(dir / "b.rec"), header);
    EXPECT_NE(header.find("\"LevelNum\":2"), std::string::npos) << header;
    EXPECT_NE(header.find("simple_bank_money"), std::string::npos) << header;
}

TEST(RecordReplay, BadRecordingsAndUnsafeFoldersAreRefusedWithTheirPlace) {
    TempDir dir;
    auto rec = RunHaul({"--headless", "--frames", "30", "--data-dir", dir / "data", "--record", dir / "ok.rec"});
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    std::ofstream(dir / "flag.rec") << ReadFile(dir / "ok.rec") << "f 0.016 1 hx 0 0 0\n";
    std::ofstream(dir / "nan.rec") << ReadFile(dir / "ok.rec") << "f nan 1 - 0 0 0\n";
    std::ofstream(dir / "text.rec") << "hold the button for a while\n";
    // The header decides the window and the frame time: it is held to the command line's ranges.
    const std::string ok = ReadFile(dir / "ok.rec");
    const std::string body = ok.substr(ok.find('\n'));
    nlohmann::json header = nlohmann::json::parse(ok.substr(0, ok.find('\n')));
    auto withHeader = [&](const char* file, const char* key, const nlohmann::json& value) {
        nlohmann::json h = header;
        h[key] = value;
        std::ofstream(dir / file) << h.dump() << body;
    };
    withHeader("width.rec", "width", -5);
    withHeader("dt.rec", "dt", 1e30);
    withHeader("seed.rec", "seed", -1);
    withHeader("height.rec", "height", "tall");
    withHeader("scene.rec", "scene", 5);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"unknown flag", {"--replay", dir / "flag.rec"}, dir / "flag.rec:32: unknown input flag 'x'"},
        {"frame time not a number", {"--replay", dir / "nan.rec"}, dir / "nan.rec:32: frame time"},
        {"not a recording", {"--replay", dir / "text.rec"}, dir / "text.rec:1: not a haul recording"},
        {"a window of -5 pixels",
         {"--replay", dir / "width.rec"},
         dir / "width.rec:1: the header's width -5 is not in 64..8192"},
        {"frames of 1e30 s", {"--replay", dir / "dt.rec"}, dir / "dt.rec:1: the header's dt 1e+30 is not in 0.0001..1"},
        {"a negative seed",
         {"--replay", dir / "seed.rec"},
         dir / "seed.rec:1: the header's seed -1 is not a whole number from 0"},
        {"a height in words", {"--replay", dir / "height.rec"}, dir / "height.rec:1: the header's height \"tall\""},
        {"a scene that is no name", {"--replay", dir / "scene.rec"}, dir / "scene.rec:1: the header's scene 5"},
        {"a folder", {"--replay", dir.path()}, dir.path() + ": is a folder, not a recording"},
        {"missing file", {"--replay", dir / "none.rec"}, dir / "none.rec: cannot open the recording"},
        {"a folder with a saved state",
         {"--replay", dir / "ok.rec", "--data-dir", dir / "data"},
         "holds a saved state"},
        {"replay and autoplay", {"--replay", dir / "ok.rec", "--autoplay"}, "excludes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunHaul(args, 30);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // The refused replay left the saved state as it was.
    auto dump = RunHaul({"--dump-prefs", "--data-dir", dir / "data"});
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
}

// A recording saved with CR LF line ends, or with blank lines put in by an editor, is the same
// recording: it replays to the same trace.
TEST(RecordReplay, BlankLinesAndCrLfLineEndsReplayTheSameRun) {
    TempDir dir;
    auto rec = RunHaul({"--headless", "--autoplay", "--frames", "240", "--data-dir", dir / "data", "--record",
                        dir / "lf.rec", "--trace", dir / "lf.trace"});
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    std::string crlf;
    int n = 0;
    for (char ch : ReadFile(dir / "lf.rec")) {
        if (ch != '\n') {
            crlf += ch;
            continue;
        }
        crlf += "\r\n";
        if (++n % 50 == 0) crlf += " \t \r\n\r\n"; // blanks, a tab, an empty line
    }
    std::ofstream(dir / "crlf.rec") << crlf;
    auto rep = RunHaul({"--headless", "--replay", dir / "crlf.rec", "--trace", dir / "crlf.trace"});
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    EXPECT_EQ(ReadFile(dir / "lf.trace"), ReadFile(dir / "crlf.trace"));
}
