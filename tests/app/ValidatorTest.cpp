/*
 * Runs the game with --validate and checks its exit code and the report it prints. One test copies
 * the shipped assets to a temporary folder, breaks a value there and expects exit code 1 with a
 * line naming the level; the other passes bad --levels ranges and expects exit code 2 with the
 * option named in the output. Rewrite makes the break and fails the test when its pattern changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/Process.h"

using haul::test::ReadFile;

namespace fs = std::filesystem;
using haul::test::RunHaul;
using haul::test::TempDir;

namespace {

// A regex that matches nothing would leave the content whole and the case meaningless, so an
// unchanged text is a failure.
void Rewrite(const fs::path& path, const std::string& pattern, const std::string& replacement) {
    const std::string text = ReadFile(path);
    const std::string changed = std::regex_replace(text, std::regex(pattern), replacement);
    ASSERT_NE(changed, text) << pattern << " not found in " << path;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // validator starts.
    std::ofstream(path) << changed;
}

// A copy of the shipped content broken in one way, and the line the validator must print.
struct BrokenContent {
    const char* what;
    const char* file;
    const char* pattern;
    const char* replacement;
    const char* levels;
    const char* expectedLine;
    // Fits the cases that check one level; the train case checks levels 21 and 22, so it brings
    // its own summary.
    const char* expectedSummary = "FAILED: 1 level(s) checked, 1 problem(s)";
};

TEST(Validator, ContentThatCannotBePlayedFailsWithALineNamingTheLevel) {
    const BrokenContent cases[] = {
        {"a tank far too small for the track", "data/economy/FuelUpgrade.json", "\"startingFuelCapacity\": *[0-9.]+",
         "\"startingFuelCapacity\": 0", "2",
         "FAIL Level02: cannot be finished at fuel upgrade level 2 (power 2), what a player can afford on reaching "
         "it: the bot runs dry"},
        {"an empty container that should end the level on a track that never empties it", "scenes/Level01.json",
         "\"m_emptyTruckStopsGame\": false", "\"m_emptyTruckStopsGame\": true", "1",
         "FAIL Level01: ends on an empty container, but no driver emptied it"},
        // Each train level is played on its own track, at the upgrades a player has when the
        // level order first meets it (after the eighth truck level); the first one still passes.
        {"a train tank far too small for its track", "scenes/train/Train02.json", "\"m_maxFuel\": 450",
         "\"m_maxFuel\": 100", "21-22",
         "FAIL train/Train02: cannot be finished at fuel upgrade level 6 (power 5), what a player can afford on "
         "reaching it: the bot runs dry",
         "FAILED: 2 level(s) checked, 1 problem(s)"},
    };
    for (const BrokenContent& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir assets;
        fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
        Rewrite(fs::path(assets.path()) / c.file, c.pattern, c.replacement);
        auto r = RunHaul({"--validate", "--levels", c.levels, "--assets", assets.path(), "--jobs", "2"}, 120);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.expectedLine), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.expectedSummary), std::string::npos) << r.output;
    }
}

TEST(Validator, ALevelRangeOutsideTheShippedLevelsIsAnError) {
    // A range that runs backwards, one that starts at 0, and text that is no number are among the
    // rejected forms.
    for (const char* range : {"5-2", "0-3", "30-40", "x"}) {
        SCOPED_TRACE(range);
        auto r = RunHaul({"--validate", "--levels", range}, 30);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("--levels"), std::string::npos) << r.output;
    }
}

} // namespace
