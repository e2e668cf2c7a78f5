#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/ContentRoot.h"
#include "tests/support/Process.h"

namespace fs = std::filesystem;
using haul::test::TempDir;

// An installed binary reads the content beside it; a build folder, or an install whose content
// is missing its project settings, falls back to the source tree it was built from.
TEST(ContentRoot, InstalledContentBesideTheBinaryWinsOverTheSourceTree) {
    TempDir dir;
    fs::create_directories(dir / "prefix/bin");
    fs::create_directories(dir / "prefix/share/haul/assets");
    fs::create_directories(dir / "half/bin");
    fs::create_directories(dir / "half/share/haul/assets");
    std::ofstream(dir / "prefix/share/haul/assets/ProjectSettings.json") << "{}";

    struct Case {
        const char* name;
        std::string exeDir;
        std::string expected;
    } cases[] = {
        {"installed", dir / "prefix/bin/", (fs::path(dir.path()) / "prefix/share/haul/assets").string()},
        {"content without its settings", dir / "half/bin/", "/src/assets"},
        {"build folder", dir / "build/", "/src/assets"},
        {"unknown executable folder", "", "/src/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseContentRoot(c.exeDir, "../share/haul/assets", "/src/assets"), c.expected);
    }
}
