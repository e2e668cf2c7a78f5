#include "app/ContentRoot.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/Platform.h"

#ifndef HAUL_DEFAULT_ASSETS
#define HAUL_DEFAULT_ASSETS "assets"
#endif
#ifndef HAUL_INSTALLED_ASSETS_FROM_BIN
#define HAUL_INSTALLED_ASSETS_FROM_BIN "../share/haul/assets"
#endif

std::string ChooseContentRoot(const std::string& exeDir, const std::string& installedFromBin,
                              const std::string& sourceTree) {
    if (!exeDir.empty()) {
        // Every content root has its project settings at the top; a folder without them is not
        // an install of ours (a build folder that happens to sit beside a share/ folder).
        std::filesystem::path installed = std::filesystem::path(exeDir) / installedFromBin;
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed / "ProjectSettings.json", ec))
            return installed.lexically_normal().string();
    }
    return sourceTree;
}

std::string DefaultContentRoot() {
    return ChooseContentRoot(engine::Platform::ExecutableDir(), HAUL_INSTALLED_ASSETS_FROM_BIN, HAUL_DEFAULT_ASSETS);
}
