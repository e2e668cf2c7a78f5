#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/Process.h"

using haul::test::ReadFile;

namespace fs = std::filesystem;
using haul::test::RunHaul;
using haul::test::TempDir;

namespace {

// Parsing with exceptions off gives a discarded value for bad JSON. That is recorded as a failure,
// and the value is still returned to the caller.
nlohmann::json ReadReport(const std::string& path) {
    auto j = nlohmann::json::parse(ReadFile(path), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "report is not JSON: " << path;
    return j;
}
} // namespace

TEST(EndToEnd, AutoplayPlaysThreeLevelsAndTheNextRunContinues) {
    TempDir data, out;
    auto r = RunHaul({"--headless", "--autoplay", "--levels", "3", "--data-dir", data.path(), "--log", out / "log",
                      "--report", out / "report.json"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto report = ReadReport(out / "report.json");
    // Must stop the test on a wrong count, as the loop below indexes three entries.
    ASSERT_EQ(report["levels"].size(), 3u) << report.dump(2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report["levels"][i]["index"], i);
        EXPECT_EQ(report["levels"][i]["outcome"], "complete");
        EXPECT_GT(report["levels"][i]["coinsPaid"].get<int>(), 0);
    }
    // Levels are counted from 0: with 0, 1 and 2 won, the next one is 3.
    EXPECT_EQ(report["levelNum"], 3);
    int paid = 0;
    for (auto& l : report["levels"]) paid += l["coinsPaid"].get<int>();
    // The bot spends on upgrades at the start screen, as a player does.
    EXPECT_EQ(report["money"].get<int>(), paid - report["coinsSpent"].get<int>());
    EXPECT_GT(report["coinsSpent"].get<int>(), 0) << "three levels pay for a first upgrade";
    std::string log = ReadFile(out / "log");
    for (const char* line : {"currentlyLoadedSceneratio = ", "press down", "SendLevelCompleteEvent", "screenName = "})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    // Uses the same data folder on purpose, so this run continues from the state saved by the
    // first.
    auto again = RunHaul(
        {"--headless", "--autoplay", "--levels", "1", "--data-dir", data.path(), "--report", out / "again.json"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    auto second = ReadReport(out / "again.json");
    ASSERT_EQ(second["levels"].size(), 1u);
    EXPECT_EQ(second["levels"][0]["index"], 3) << "the saved level number carries over";
    // The old balance is the starting point: with 50 kept, 130 paid and 100 spent, 80 is expected.
    EXPECT_EQ(second["money"].get<int>(), report["money"].get<int>() + second["levels"][0]["coinsPaid"].get<int>() -
                                              second["coinsSpent"].get<int>())
        << "money carries over";
}

TEST(EndToEnd, FromAFreshStateTheBotWinsEveryTruckLevelOnWhatItEarnsAndBuys) {
    // The first tank does not last the later levels: the bot has to spend its coins on fuel
    // and power as it goes, and every level must still be won at the first attempt. A train
    // level comes after every fourth truck level, so 24 outcomes hold the 20 truck levels.
    TempDir data, out;
    auto r = RunHaul({"--headless", "--autoplay", "--levels", "24", "--data-dir", data.path(), "--report",
                      out / "report.json"},
                     300);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto report = ReadReport(out / "report.json");
    ASSERT_EQ(report["levels"].size(), 24u) << report.dump(2);
    int trains = 0;
    for (const auto& level : report["levels"]) {
        EXPECT_EQ(level["outcome"], "complete") << level.dump();
        // rfind from position 0 is a prefix test, and an entry without a scene name counts as no
        // train.
        if (level.value("scene", "").rfind("train/", 0) == 0) {
            ++trains;
            EXPECT_EQ(level["cargoSpawned"], 0) << "a train carries no cargo: " << level.dump();
        }
    }
    // Trains follow truck levels 4, 8, 12 and 16, which makes 20 + 4 = 24 outcomes; the one after
    // truck level 20 would be the 25th.
    EXPECT_EQ(trains, 4);
    // Just the truck levels move this number on, so it is 20 and not 24.
    EXPECT_EQ(report["levelNum"], 20);
    EXPECT_GT(report["coinsSpent"].get<int>(), 0);
    // A second process reads the state back from disk, after the playing one has ended.
    auto prefs = nlohmann::json::parse(RunHaul({"--dump-prefs", "--data-dir", data.path()}).output, nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    const auto& upgrades = prefs["BUCKET_UPGRADES"]["table"];
    // An upgrade with no entry reads as level 1, so the default fails this check and passes the
    // next one.
    EXPECT_GT(upgrades.value("upgrade_levelFUEL", 1), 1) << upgrades.dump();
    EXPECT_EQ(upgrades.value("upgrade_levelOFFLINE_EARNINGS", 1), 1) << "no use to a bot that never leaves";
}

TEST(EndToEnd, SameSeedInputAndFrameTimeGiveTheSameTrace) {
    TempDir a, b, out;
    // Each run gets its own data folder; on a shared one the second would continue from the first
    // one's progress and its trace would differ.
    for (auto* dir : {&a, &b}) {
        auto r = RunHaul({"--headless", "--autoplay", "--levels", "2", "--seed", "7", "--data-dir", dir->path(),
                          "--trace", out / (dir == &a ? "a.jsonl" : "b.jsonl")});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string ta = ReadFile(out / "a.jsonl"), tb = ReadFile(out / "b.jsonl");
    // Two empty traces would also be equal, so the trace must first be shown to hold something.
    EXPECT_GT(ta.size(), 200u);
    EXPECT_EQ(ta, tb);
}

TEST(EndToEnd, RunningDryShortOfTheFinishFailsAndReplaysTheLevel) {
    // A tank for three seconds of holding: the truck runs dry well short of the finish.
    TempDir data, assets, out;
    fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
    // Templates in sub-folders are included, so the fuel value is lowered wherever a template sets
    // it. Files are rewritten in place, and no entry is added during the walk.
    for (auto& entry : fs::recursive_directory_iterator(fs::path(assets.path()) / "templates")) {
        if (entry.path().extension() != ".json") continue;
        std::string text = ReadFile(entry.path().string());
        // 75 units used up in three seconds means a drain of 25 a second.
        text = std::regex_replace(text, std::regex("\"m_maxFuel\": *[0-9.]+"), "\"m_maxFuel\": 75");
        std::ofstream(entry.path()) << text;
    }
    // The bot presses start and holds; the tank empties after three seconds.
    auto r = RunHaul({"--headless", "--autoplay", "--levels", "2", "--assets", assets.path(), "--data-dir", data.path(),
                      "--report", out / "report.json", "--trace", out / "trace.jsonl"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto report = ReadReport(out / "report.json");
    ASSERT_EQ(report["levels"].size(), 2u) << report.dump(2);
    EXPECT_EQ(report["levels"][0]["outcome"], "fail");
    // A loss counts as an outcome, so two are reported, but the level number stays at 0.
    EXPECT_EQ(report["levels"][1]["index"], 0) << "the same level again";
    EXPECT_EQ(report["levelNum"], 0);
    // Shows that the level was lost on the way and not at the finish.
    EXPECT_LT(report["levels"][0]["distance"].get<float>(), report["levels"][0]["finishPos"].get<float>());
    EXPECT_NE(ReadFile(out / "trace.jsonl").find("StartScreen"), std::string::npos);
}

TEST(EndToEnd, TerminationRunsTheQuitSequenceAndKeepsTheSavedState) {
    TempDir data, out;
    // Plays until stopped; SIGTERM arrives mid-run.
    auto r = RunHaul({"--headless", "--autoplay", "--data-dir", data.path(), "--dt", "0.0166667"}, 60, 1500);
    EXPECT_EQ(r.signal, 0) << "the signal is handled, not fatal: " << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto dump = RunHaul({"--dump-prefs", "--data-dir", data.path()});
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    auto prefs = nlohmann::json::parse(dump.output, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << dump.output;
    // A missing entry reads as 0 and fails the check, so this also proves that the number was
    // saved.
    EXPECT_GT(prefs.value("LevelNum", 0), 0) << "levels were finished before the signal: " << dump.output;
    // Looks for a bucket by its shape, an object with a "table" member, so the test does not
    // depend on bucket names.
    bool anyBucket = false;
    for (auto& [key, value] : prefs.items())
        if (value.is_object() && value.contains("table")) anyBucket = true;
    EXPECT_TRUE(anyBucket) << "the save store was written: " << dump.output;
}

// The train's tutorial clears its prompts in every frame the screen is held; the trace shows
// each change once: no event line repeats the one before it in the next frame.
TEST(EndToEnd, TheTraceShowsAnEventTheGameRepeatsEveryFrameOnce) {
    TempDir data, out;
    auto r = RunHaul({"--headless", "--scene", "train/TrainMain", "--autoplay", "--levels", "1", "--data-dir",
                      data.path(), "--trace", out / "trace.jsonl"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(ReadFile(out / "trace.jsonl"));
    nlohmann::json before;
    int clears = 0, prompts = 0;
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] != "event") continue;
        clears += j["name"] == "TutorialClearAll";
        prompts += j["name"] == "TutorialShowTouchToTurn" || j["name"] == "TutorialReleaseNow";
        if (before.is_object()) {
            EXPECT_FALSE(j["name"] == before["name"] && j["args"] == before["args"] &&
                         j["frame"].get<int>() <= before["frame"].get<int>() + 1)
                << before.dump() << "\n"
                << line;
        }
        before = j;
    }
    EXPECT_GE(prompts, 2) << "the tutorial ran";
    EXPECT_GE(clears, 2);
}

// Standard output carries only what an option asks for there (the report with `--report -`):
// the game's log lines, "currentlyLoadedSceneratio = ..." among them, go to standard error
// and --log, so a tool can read the report from a pipe.
TEST(EndToEnd, StandardOutputHoldsOnlyTheReportAskedForThere) {
    TempDir data, out;
    const std::string cmd = std::string(HAUL_BINARY) + " --headless --autoplay --levels 1 --data-dir " + data.path() +
                            " --report - 2>" + (out / "stderr.txt");
    std::string stdoutText;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) stdoutText.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << ReadFile(out / "stderr.txt");
    auto report = nlohmann::json::parse(stdoutText, nullptr, false);
    ASSERT_TRUE(report.is_object()) << stdoutText;
    EXPECT_EQ(report["levels"].size(), 1u);
    EXPECT_NE(ReadFile(out / "stderr.txt").find("currentlyLoadedSceneratio = "), std::string::npos);
}
