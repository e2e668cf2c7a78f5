#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstring>

namespace engine {

std::string Platform::Id() {
    const char* p = SDL_GetPlatform();
    if (std::strcmp(p, "Android") == 0) return "Android";
    if (std::strcmp(p, "Windows") == 0) return "WindowsPlayer";
    if (std::strcmp(p, "Mac OS X") == 0) return "OSXPlayer";
    if (std::strcmp(p, "iOS") == 0) return "IPhonePlayer";
    if (std::strcmp(p, "Emscripten") == 0) return "WebGLPlayer";
    return "LinuxPlayer";
}

int Platform::SystemMemoryMB() {
    int mb = SDL_GetSystemRAM();
    return mb > 0 ? mb : 0;
}

std::string Platform::ExecutableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    return dir;
}

} // namespace engine
