#pragma once
#include <string>

namespace engine {

/// Facts about the device the game runs on.
class Platform {
public:
    /// The running platform as the engine names it: "LinuxPlayer", "WindowsPlayer",
    /// "OSXPlayer", "Android", "IPhonePlayer", "WebGLPlayer".
    static std::string Id();
    static bool IsAndroid() { return Id() == "Android"; }
    /// Installed system memory in megabytes (0 when unknown).
    static int SystemMemoryMB();
    /// The folder of the running executable, with a trailing separator ("" when unknown).
    static std::string ExecutableDir();
};

} // namespace engine
