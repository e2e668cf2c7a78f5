/*
 * Answers questions about the device through one of two sets of bodies picked at compile time:
 * desktop Linux asks the kernel, the other targets ask SDL. No state is kept, so calls may come in
 * any order, and a failed memory or folder query gives zero or an empty string.
 */
#include "engine/platform/Platform.h"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>

#include <climits>
#else
#include <SDL.h>

#include <cstring>
#endif

namespace engine {

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// Answered without SDL, which a headless run never opens (it is loaded when first called).

std::string Platform::Id() { return "LinuxPlayer"; }

int Platform::SystemMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, since bytes can overflow a 32-bit long: 4194304 pages of 4096
    // bytes give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

std::string Platform::ExecutableDir() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return {};
    std::string dir(path, static_cast<size_t>(n));
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

#else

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
    // SDL hands over ownership of the path, so it is freed once copied.
    SDL_free(base);
    return dir;
}

#endif

} // namespace engine
