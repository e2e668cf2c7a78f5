/*
 * Turns the window's back buffer into a PNG file in two stages that also work apart: Capture reads
 * the pixels from OpenGL into a top-down RGBA image, and WritePNG encodes such an image in memory
 * and then saves it. Capture needs the window's context current on the calling thread and must run
 * before the buffers are swapped, while writing pixels already held needs no context. Each failure
 * is logged where it is found and returned as false.
 */
#include "engine/platform/Screenshot.h"

#include <SDL.h>
#include "engine/render/GLApi.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/runtime/Log.h"

namespace engine {

Screenshot::Pixels::Rgba Screenshot::Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes per pixel, row after row: with a width of 540, pixel (2, 1) starts at byte (540 +
    // 2) * 4 = 2168.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Screenshot::Capture(Pixels& out) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_GL_GetCurrentContext()) {
        Debug::LogError("Screenshot: no window with a GL context to read from");
        return false;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) {
        Debug::LogError("Screenshot: the window has no drawable area");
        return false;
    }
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Framebuffer 0 is the window itself; without this the read would come from whichever
    // off-screen target was bound last. The binding is left changed afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        Debug::LogError("Screenshot: reading the frame failed");
        return false;
    }
    // The caller's image is touched only from here on, so a failed capture leaves it as it was.
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // OpenGL returns the bottom row first, so rows are copied in reverse: at height 960, output
    // row 0 comes from row 959.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row,
                    out.rgba.data() + static_cast<size_t>(y) * row);
    // The window shows no alpha; force it opaque so stray back-buffer alpha cannot leak into the file.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool Screenshot::WritePNG(const std::string& path, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        Debug::LogError("Screenshot: nothing to write to " + path);
        return false;
    }
    std::filesystem::path p(path);
    // A bare file name has no folder to create. A folder that already exists is not an error.
    if (p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) {
            Debug::LogError("Screenshot: cannot create the folder of " + path + ": " + ec.message());
            return false;
        }
    }
    // Encoded in memory and written here, so that a failed write (a full disk) is noticed: the
    // encoder's own file writer does not check.
    std::vector<unsigned char> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        Debug::LogError("Screenshot: cannot encode " + path);
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered bytes and can fail too, so its result counts. It stands first in
    // the condition so that the file is closed even after a short write.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Debug::LogError("Screenshot: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool Screenshot::WritePNG(const std::string& path) {
    Pixels px;
    return Capture(px) && WritePNG(path, px);
}

} // namespace engine
