#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Reads back what the current GL context has drawn (the back buffer of the window, before
/// it is presented) and writes it as PNG.
class Screenshot {
public:
    /// RGBA, 8 bits per channel, rows top to bottom.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        /// Channel values at pixel (x, y), y counted from the top. Out of range: all zero.
        struct Rgba {
            uint8_t r = 0, g = 0, b = 0, a = 0;
        };
        Rgba At(int x, int y) const;
    };

    /// The drawable of the current GL window; false (and logged) without a GL context.
    static bool Capture(Pixels& out);
    /// Captures and writes `path`, creating its directory; false with a logged reason naming
    /// the path when it cannot.
    static bool WritePNG(const std::string& path);
    /// Writes pixels already captured.
    static bool WritePNG(const std::string& path, const Pixels& pixels);
};

} // namespace engine
