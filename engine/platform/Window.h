#pragma once
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Haul";
    int width = 540; // portrait by default
    int height = 960;
    bool vsync = true;
    bool resizable = true;
    /// Losing focus pauses the application as minimising does (a phone pauses when it is
    /// left); off keeps an unfocused window running without the pause notice.
    bool pauseWhenUnfocused = true;
};

/// The game window with its OpenGL 3.3 core context. One per process.
///
/// Its event pump is where the desktop meets the engine:
///   - closing the window or the process quit event: Application::Quit() (the main loop runs
///     the quit sequence);
///   - focus lost or minimised: Runtime::SetApplicationFocused(false) and
///     SetApplicationPaused(true); regained and restored: the reverse (held input is released);
///   - left mouse button, touches and Space: engine::Input's Mouse, Touch and Key channels,
///     positions in pixels from the bottom-left;
///   - resizing: Display::SetSize with the drawable size;
///   - F12: a screenshot request (TakeScreenshotRequest).
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// True when a display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video starts.
    static bool VideoAvailable();

    /// Opens the window and makes its GL context current; false with the reason logged.
    bool Open(const WindowSettings& settings);
    void Close();
    bool isOpen() const;

    /// Handles every pending event (see above).
    void PumpEvents();
    /// Shows the drawn frame (waits for the display when vsync is on and honoured).
    void Present();
    /// Returns whether the driver accepted the setting.
    bool SetVsync(bool on);
    bool vsync() const;

    int drawableWidth() const;
    int drawableHeight() const;
    /// Draws at this share (0..1] of the screen's own pixel density where the host stretches the
    /// drawable over the screen (the browser's canvas; Display then has the smaller size);
    /// nothing elsewhere.
    void SetDensity(float density);
    /// Not minimised or hidden.
    bool visible() const;
    /// Refresh rate of the window's display in Hz; 0 when unknown.
    int refreshRate() const;
    /// True once per F12 press.
    bool TakeScreenshotRequest();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
