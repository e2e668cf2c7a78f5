/*
 * Finds a controller with rumble motors and keeps it open behind the ControllerRumble interface.
 * OpenFirst starts SDL's controller subsystem and tries the devices in index order. On success the
 * returned object owns both the handle and that start of the subsystem; otherwise OpenFirst gives
 * them back itself.
 */
#include "engine/input/ControllerRumble.h"

#include <SDL.h>

#include "engine/runtime/Application.h"

namespace engine {
namespace {

class SDLControllerRumble : public ControllerRumble {
public:
    explicit SDLControllerRumble(SDL_GameController* controller) : m_controller(controller) {}
    ~SDLControllerRumble() override {
        // The handle has to be closed while the subsystem is still running.
        SDL_GameControllerClose(m_controller);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Rumble(float low, float high, int milliseconds) override {
        // Clamps to 0..1 before scaling, as a larger value would not fit in 16 bits: 0.5 gives
        // 32,767 and 1.7 gives 65,535.
        auto strength = [](float v) { return static_cast<Uint16>((v < 0 ? 0 : v > 1 ? 1 : v) * 0xFFFF); };
        return SDL_GameControllerRumble(m_controller, strength(low), strength(high),
                                        static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds)) == 0;
    }
    const char* Name() const override {
        const char* name = SDL_GameControllerName(m_controller);
        return name ? name : "game controller";
    }

private:
    SDL_GameController* m_controller;
};

} // namespace

std::unique_ptr<ControllerRumble> ControllerRumble::OpenFirst() {
    if (Application::isHeadless()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) return std::make_unique<SDLControllerRumble>(c);
        SDL_GameControllerClose(c);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

} // namespace engine
