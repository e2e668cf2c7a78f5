// SDL, opened the first time the engine calls it (a window, the sound device, controllers)
// instead of when the process starts. Its shared library brings some forty others (X11, Wayland,
// PulseAudio, their codecs) that cost a headless run more start-up time than everything else it
// loads, for nothing: a headless run never calls SDL.
//
// Each function the engine uses is defined here under SDL's own name and with its declaration
// from SDL.h (the compiler holds the two to the same signature) and calls on to the library's.
// Where the library cannot be opened every call fails as SDL reports failure (a window or device
// that does not open), and SDL_GetError says why. The browser build links SDL in; this file is
// compiled only where the build opens it at run time.
#ifdef HAUL_SDL_ON_DEMAND

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

constexpr const char* LIBRARY_NAMES[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

struct Library {
    void* handle = nullptr;
    std::string error;
};

const Library& Open() {
    static Library lib;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : LIBRARY_NAMES) {
            // Local: its symbols stay out of the global scope, where they would meet these.
            lib.handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (lib.handle) return;
            const char* why = ::dlerror();
            if (lib.error.empty()) lib.error = std::string("SDL could not be loaded: ") + (why ? why : name);
        }
    });
    return lib;
}

void* Symbol(const char* name) {
    const Library& lib = Open();
    return lib.handle ? ::dlsym(lib.handle, name) : nullptr;
}

const char* LoadError() {
    return Open().error.empty() ? "SDL function missing from the library" : Open().error.c_str();
}

} // namespace

// `fallback` is what the call gives when SDL is missing: SDL's own failure value. It is empty
// for a void function, so it cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define HAUL_SDL_FORWARD(ret, name, params, args, fallback)                        \
    extern "C" ret SDLCALL name params {                                           \
        static const auto real = reinterpret_cast<decltype(&name)>(Symbol(#name)); \
        if (!real) return fallback;                                                \
        return real args;                                                          \
    }
// NOLINTEND(bugprone-macro-parentheses)

HAUL_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
HAUL_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
HAUL_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
HAUL_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)

extern "C" const char* SDLCALL SDL_GetError(void) {
    static const auto real = reinterpret_cast<decltype(&SDL_GetError)>(Symbol("SDL_GetError"));
    return real ? real() : LoadError();
}

// Events.
HAUL_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
HAUL_SDL_FORWARD(void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata), )
HAUL_SDL_FORWARD(void, SDL_DelEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata), )

// The window and its GL context.
HAUL_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
HAUL_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
HAUL_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
HAUL_SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
HAUL_SDL_FORWARD(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode), -1)
HAUL_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
HAUL_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
HAUL_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
HAUL_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
HAUL_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)
HAUL_SDL_FORWARD(SDL_Window*, SDL_GL_GetCurrentWindow, (void), (), nullptr)
HAUL_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
HAUL_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
HAUL_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )

// The sound device.
HAUL_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                 (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                  int allowed_changes),
                 (device, iscapture, desired, obtained, allowed_changes), 0)
HAUL_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )
HAUL_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), )
HAUL_SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len), -1)
HAUL_SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)

// Controllers, and virtual ones.
HAUL_SDL_FORWARD(int, SDL_NumJoysticks, (void), (), -1)
HAUL_SDL_FORWARD(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index), SDL_FALSE)
HAUL_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)
HAUL_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller), )
HAUL_SDL_FORWARD(const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller), nullptr)
HAUL_SDL_FORWARD(SDL_bool, SDL_GameControllerHasRumble, (SDL_GameController * gamecontroller), (gamecontroller),
                 SDL_FALSE)
HAUL_SDL_FORWARD(int, SDL_GameControllerRumble,
                 (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
                  Uint32 duration_ms),
                 (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms), -1)
HAUL_SDL_FORWARD(SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index), nullptr)
HAUL_SDL_FORWARD(void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick), )
HAUL_SDL_FORWARD(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index), -1)
HAUL_SDL_FORWARD(int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc), -1)
HAUL_SDL_FORWARD(int, SDL_JoystickDetachVirtual, (int device_index), (device_index), -1)
HAUL_SDL_FORWARD(int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value),
                 (joystick, axis, value), -1)
HAUL_SDL_FORWARD(int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),
                 (joystick, button, value), -1)

#endif
