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
