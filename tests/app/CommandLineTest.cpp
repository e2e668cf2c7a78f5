#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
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
    EXPECT_NE(r.output.find("line"), std::string::npos) << "names the place: " << r.output;
}

TEST(CommandLine, UnknownOptionIsRefused) {
    auto r = RunHaul({"--no-such-option"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.signal, 0);
}

TEST(CommandLine, ABrokenLevelIsReportedWithItsPlaceAndTheRunGoesOn) {
    // The main scene is sound; the level's truck template is not. The level is skipped with an
    // error naming the file and place, and the process neither crashes nor loses the saved state.
    TempDir data, assets;
    fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
    for (auto& entry : fs::directory_iterator(fs::path(assets.path()) / "templates")) {
        if (entry.path().filename().string().rfind("Truck", 0) != 0) continue;
        std::ofstream(entry.path()) << "{\"root\": {\"name\": \"Truck\", \"components\": [{\"type\": \"NoSuchThing\"}]}}";
    }
    auto r = RunHaul({"--headless", "--frames", "30", "--data-dir", data.path(), "--assets", assets.path()});
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("root.components[0].type: unknown component type \"NoSuchThing\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("templates/Truck"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(fs::path(data.path()) / "prefs.sqlite3")) << "the quit sequence still ran";
}
