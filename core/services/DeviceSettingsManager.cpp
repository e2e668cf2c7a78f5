/*
 * Answers language, region and permission queries from the process environment and the file
 * system. Both locale queries re-read the environment on each call and cut their part out of the
 * same string.
 */
#include "core/services/DeviceSettingsManager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"

namespace VTCore {
namespace {
// "en_GB.UTF-8" -> language "en", region "GB".
std::string Locale() {
    // This is the POSIX order of precedence, and a variable set to an empty string is passed over
    // like an unset one.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "";
}
} // namespace

std::string DeviceSettingsManager::GetLanguageCode() const {
    std::string loc = Locale();
    std::string lang = loc.substr(0, loc.find_first_of("_.@"));
    // "C.UTF-8" is cut to "C" and so gives "en", while three-letter codes pass through unchanged.
    if (lang.size() < 2 || lang == "C" || lang == "POSIX") return "en";
    return lang;
}

std::string DeviceSettingsManager::GetRegion() const {
    std::string loc = Locale();
    size_t us = loc.find('_');
    if (us == std::string::npos) return "US";
    // For "en_GB.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters give
    // "GB". Without a suffix the count is huge and substr stops at the end.
    std::string region = loc.substr(us + 1, loc.find_first_of(".@", us) - us - 1);
    return region.empty() ? "US" : region;
}

bool DeviceSettingsManager::HasStoragePermission() const {
    const std::string& dir = engine::Application::persistentDataPath();
    if (dir.empty()) return true; // nothing is written to storage
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return true; // the preferences store creates it
    return ::access(dir.c_str(), W_OK) == 0;
}

bool DeviceSettingsManager::HasUserAuthorizedPermission(const std::string& permission) const {
    return permission == WRITE_EXTERNAL_STORAGE ? HasStoragePermission() : true;
}

void DeviceSettingsManager::RequestUserPermission(const std::string& permission) {
    engine::Debug::Log("DeviceSettingsManager: would ask the user for " + permission);
}

} // namespace VTCore
