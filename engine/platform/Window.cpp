#include "engine/platform/Window.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/input/GameControllers.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

/// Starts SDL's video, or logs why it cannot. Where no display can be reached SDL falls back to
/// drivers that show nothing (offscreen, dummy): the game would run in a window nobody sees, so
/// those count only when the environment asks for them (SDL_VIDEODRIVER).
bool StartVideo(Uint32 flags) {
    if (SDL_InitSubSystem(flags) != 0) {
        Debug::LogError(std::string("Window: video does not start: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (unseen && !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(flags);
        const char* display = std::getenv("DISPLAY");
        Debug::LogError(std::string("Window: the display '") + (display ? display : "") +
                        "' cannot be reached, so there is no window");
        return false;
    }
    return true;
}

} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowSettings settings;
    bool vsync = false;
    bool focused = true;
    bool minimized = false;
    bool hidden = false;
    bool screenshotRequested = false;
    std::set<SDL_FingerID> fingers;

#ifdef __EMSCRIPTEN__
    /// The share of the screen's pixel density the canvas is drawn at, and the canvas's size
    /// as set for it: the page stretches the canvas over the screen whatever its size.
    float density = 1.0f;
    int canvasWidth = 0, canvasHeight = 0;
#endif

    void UpdateScreenSize() {
        int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
        // SDL sizes the canvas at the screen's own density on every resize; the level's
        // density is applied over that.
        double cssWidth = 0.0, cssHeight = 0.0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        const double ratio = emscripten_get_device_pixel_ratio();
        // Truncated as SDL sizes it, so density 1 is SDL's own size.
        const auto fullWidth = static_cast<int>(cssWidth * ratio), fullHeight = static_cast<int>(cssHeight * ratio);
        w = std::max(1, static_cast<int>(std::lround(fullWidth * static_cast<double>(density))));
        h = std::max(1, static_cast<int>(std::lround(fullHeight * static_cast<double>(density))));
        if (density >= 1.0f) w = fullWidth, h = fullHeight;
        int nowWidth = 0, nowHeight = 0;
        emscripten_get_canvas_element_size("#canvas", &nowWidth, &nowHeight);
        if (w > 0 && h > 0 && (nowWidth != w || nowHeight != h)) emscripten_set_canvas_element_size("#canvas", w, h);
        canvasWidth = w;
        canvasHeight = h;
        Display::SetDensity(static_cast<float>(ratio), density, fullWidth);
#else
        SDL_GL_GetDrawableSize(window, &w, &h);
#endif
        Display::SetSize(w, h);
    }
    /// The drawable's size in pixels.
    void DrawableSize(int& w, int& h) const {
#ifdef __EMSCRIPTEN__
        w = canvasWidth;
        h = canvasHeight;
#else
        SDL_GL_GetDrawableSize(window, &w, &h);
#endif
    }
    /// Window coordinates (top-left origin, points) to pixels from the bottom-left.
    glm::vec2 ToPixels(float x, float y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        DrawableSize(dw, dh);
        float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return {x * sx, static_cast<float>(dh) - y * sy};
    }
    void ApplyPauseState() {
        bool active = !minimized && !hidden && (focused || !settings.pauseWhenUnfocused);
        Runtime& rt = Runtime::Get();
        if (!active) {
            // A press cannot be released while away; let go of it so nothing stays held.
            Input::SetHeld(InputChannel::Mouse, false);
            Input::SetHeld(InputChannel::Touch, false);
            Input::SetHeld(InputChannel::Key, false);
            fingers.clear();
        }
        rt.SetApplicationFocused(focused && !minimized && !hidden);
        rt.SetApplicationPaused(!active);
    }
    void HandleWindowEvent(const SDL_WindowEvent& e) {
        // clang-format off
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; ApplyPauseState(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; ApplyPauseState(); break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized = true; ApplyPauseState(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized = false; ApplyPauseState(); UpdateScreenSize(); break;
        case SDL_WINDOWEVENT_HIDDEN: hidden = true; ApplyPauseState(); break;
        case SDL_WINDOWEVENT_SHOWN: hidden = false; ApplyPauseState(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
        default: break;
        }
        // clang-format on
    }
    static int SDLCALL WatchVisibility(void* impl, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT &&
            (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN))
            static_cast<Impl*>(impl)->HandleWindowEvent(e->window);
        return 0;
    }
    void HandleEvent(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::SetPosition(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::SetHeld(InputChannel::Mouse, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::SetPosition(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int dw = 1, dh = 1;
            DrawableSize(dw, dh);
            Input::SetPosition({e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh)});
            if (e.type == SDL_FINGERDOWN) fingers.insert(e.tfinger.fingerId);
            if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
            Input::SetHeld(InputChannel::Touch, !fingers.empty());
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_SPACE) Input::SetHeld(InputChannel::Key, e.type == SDL_KEYDOWN);
            if (e.key.keysym.sym == SDLK_F12 && e.type == SDL_KEYDOWN) screenshotRequested = true;
            // Desktop players expect Ctrl+Q to quit: the same request as closing the window.
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) && e.type == SDL_KEYDOWN)
                Application::Quit();
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.type == SDL_KEYDOWN)
                Input::PressBack();
            break;
        default: break;
        }
    }
};

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() { Close(); }

bool Window::VideoAvailable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    // Started once and kept: closing the connection again would leave the X server without
    // clients for a moment, and one that resets then (Xvfb does) refuses the window that follows.
    static const bool available = StartVideo(SDL_INIT_VIDEO);
    return available;
}

bool Window::Open(const WindowSettings& settings) {
    Impl& s = *m_impl;
    if (s.window) return true;
    s.settings = settings;
    // Touches and the mouse stay separate sources; no synthesised copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!StartVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
#ifdef __EMSCRIPTEN__
    // WebGL 2. A browser tab is left by hiding it, not by moving the focus elsewhere on the page.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    s.settings.pauseWhenUnfocused = false;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
    s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                settings.height, flags);
    if (!s.window) {
        Debug::LogError(std::string("Window: cannot open a ") + std::to_string(settings.width) + "x" +
                        std::to_string(settings.height) + " OpenGL window: " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Debug::LogError(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    SetVsync(settings.vsync);
    s.focused = true;
    s.minimized = s.hidden = false;
    s.UpdateScreenSize();
#ifdef __EMSCRIPTEN__
    // A hidden tab gets no more frames, so the queued event would only be read on return: the
    // pause (which stamps the time and saves) happens as the event is raised instead.
    SDL_AddEventWatch(&Impl::WatchVisibility, &s);
#endif
    // Controllers are optional: without the subsystem the game still plays by pointer and keys.
    if (!GameControllers::Start()) Debug::Log(std::string("Window: no game controllers: ") + SDL_GetError());
    return true;
}

void Window::Close() {
    Impl& s = *m_impl;
    if (!s.window) return;
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(&Impl::WatchVisibility, &s);
#endif
    GameControllers::Stop();
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() const { return m_impl->window != nullptr; }

void Window::PumpEvents() {
#ifdef __EMSCRIPTEN__
    // SDL sets the canvas back to the screen's density when the page is resized, and the
    // event it then sends is dropped where the window's size in points stayed the same.
    if (m_impl->window) {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size("#canvas", &w, &h);
        if (w != m_impl->canvasWidth || h != m_impl->canvasHeight) m_impl->UpdateScreenSize();
    }
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!GameControllers::HandleEvent(e)) m_impl->HandleEvent(e);
}

void Window::Present() {
    if (m_impl->window) SDL_GL_SwapWindow(m_impl->window);
}

bool Window::SetVsync(bool on) {
    Impl& s = *m_impl;
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    s.vsync = ok ? on : false;
    return ok;
}

bool Window::vsync() const { return m_impl->vsync; }

int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (m_impl->window) m_impl->DrawableSize(w, h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (m_impl->window) m_impl->DrawableSize(w, h);
    return h;
}

void Window::SetDensity(float density) {
#ifdef __EMSCRIPTEN__
    Impl& s = *m_impl;
    density = density > 0.0f ? std::min(density, 1.0f) : 1.0f; // NaN fails > 0
    if (!s.window || density == s.density) return;
    s.density = density;
    s.UpdateScreenSize();
#else
    (void)density; // a desktop window's drawable is the window's own
#endif
}

bool Window::visible() const { return m_impl->window && !m_impl->minimized && !m_impl->hidden; }

int Window::refreshRate() const {
    if (!m_impl->window) return 0;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(m_impl->window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool Window::TakeScreenshotRequest() {
    bool r = m_impl->screenshotRequested;
    m_impl->screenshotRequested = false;
    return r;
}

} // namespace engine
