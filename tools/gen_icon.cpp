// Draws the game's application icon (a truck with crates on a road under a sky) as square PNG
// files for the desktop entry and the web app. Run by the build; nothing it writes is kept in
// git. Shapes are filled with 4 x 4 samples per pixel, so the edges are smooth at every size.
//
//   gen_icon <output dir> <item> [<item> ...]
//     <size>            <output dir>/<size>.png, the rounded tile with a clear margin
//     maskable-<size>   <output dir>/maskable-<size>.png: sky to the edges and the picture
//                       inside the middle 80 %, so a phone may cut any shape out of it
//     favicon.ico       <output dir>/favicon.ico: 16, 32 and 48 px tiles (PNG inside)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

/// A shape is a coverage test in icon units: the icon spans [0, 1] x [0, 1], y downwards.
using Shape = std::function<bool(float x, float y)>;

Shape RoundedRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        float cx = std::clamp(x, x0 + radius, x1 - radius);
        float cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

/// Even-odd polygon fill.
Shape Polygon(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

class Canvas {
public:
    explicit Canvas(int size) : m_size(size), m_px(static_cast<size_t>(size) * size, Rgba{0, 0, 0, 0}) {}

    /// Shapes are drawn shrunk by `scale` about the centre (a maskable icon's safe zone); the
    /// clipped ones (the landscape) run on past the picture's edges to the canvas's.
    void SetScale(float scale) { m_scale = scale; }

    /// Paints `colour` over the shape, clipped to `clip` when one is given. `shade` darkens
    /// towards the bottom of the icon by up to that share, for a little depth.
    void Fill(const Shape& shape, Rgba colour, const Shape& clip = nullptr, float shade = 0.0f) {
        constexpr int SS = 4;
        for (int py = 0; py < m_size; ++py) {
            for (int px = 0; px < m_size; ++px) {
                int hits = 0;
                for (int sy = 0; sy < SS; ++sy) {
                    for (int sx = 0; sx < SS; ++sx) {
                        float x = ((px + (sx + 0.5f) / SS) / m_size - 0.5f) / m_scale + 0.5f;
                        float y = ((py + (sy + 0.5f) / SS) / m_size - 0.5f) / m_scale + 0.5f;
                        if (clip && m_scale < 1.0f) {
                            x = std::clamp(x, 0.001f, 0.999f); // just inside the edges the shapes end on
                            y = std::clamp(y, 0.001f, 0.999f);
                        }
                        if (shape(x, y) && (!clip || clip(x, y))) ++hits;
                    }
                }
                if (hits == 0) continue;
                float cover = colour.a * hits / float(SS * SS);
                float dark = 1.0f - shade * (py + 0.5f) / m_size;
                Rgba& d = m_px[static_cast<size_t>(py) * m_size + px];
                float outA = cover + d.a * (1.0f - cover);
                auto mix = [&](float src, float dst) {
                    return outA > 0 ? (src * dark * cover + dst * d.a * (1.0f - cover)) / outA : 0.0f;
                };
                d = {mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), outA};
            }
        }
    }

    std::vector<uint8_t> Rgba8() const {
        std::vector<uint8_t> bytes(m_px.size() * 4);
        for (size_t i = 0; i < m_px.size(); ++i) {
            const Rgba& p = m_px[i];
            float c[4] = {p.r, p.g, p.b, p.a};
            for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        }
        return bytes;
    }

    bool WritePng(const std::string& path) const {
        std::vector<uint8_t> bytes = Rgba8();
        return stbi_write_png(path.c_str(), m_size, m_size, 4, bytes.data(), m_size * 4) != 0;
    }

    /// The PNG file's bytes, for an .ico.
    std::vector<uint8_t> Png() const {
        if (m_size <= 0) return {}; // nothing to encode (and the encoder would allocate nothing)
        std::vector<uint8_t> bytes = Rgba8();
        std::vector<uint8_t> png;
        stbi_write_png_to_func(
            [](void* out, void* data, int n) {
                auto* v = static_cast<std::vector<uint8_t>*>(out);
                v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
            },
            &png, m_size, m_size, 4, bytes.data(), m_size * 4);
        return png;
    }

    int Size() const { return m_size; }

private:
    int m_size;
    float m_scale = 1.0f;
    std::vector<Rgba> m_px;
};

void DrawIcon(Canvas& c, bool maskable = false) {
    // The tile every icon theme expects: a rounded square with a little margin. A maskable
    // icon is cut to shape by the phone instead: sky to every edge, the picture kept inside
    // the middle 80 % that every mask leaves.
    Shape tile = RoundedRect(0.04f, 0.04f, 0.96f, 0.96f, 0.18f);
    if (maskable) {
        tile = [](float, float) { return true; };
        c.SetScale(0.8f);
    }
    c.Fill(tile, Hex(0x5EC8F2), nullptr, 0.25f); // sky
    c.Fill(Polygon({{0, 0.70f}, {0.35f, 0.58f}, {0.7f, 0.64f}, {1, 0.56f}, {1, 1}, {0, 1}}), Hex(0x6CC24A),
           tile);                                                                           // hill
    c.Fill(Polygon({{0, 0.80f}, {1, 0.74f}, {1, 0.86f}, {0, 0.92f}}), Hex(0x4A4F57), tile); // road
    c.Fill(Polygon({{0.08f, 0.855f}, {0.20f, 0.848f}, {0.20f, 0.858f}, {0.08f, 0.865f}}), Hex(0xF5F5F5),
           tile); // lane mark
    c.Fill(Polygon({{0.80f, 0.818f}, {0.92f, 0.811f}, {0.92f, 0.821f}, {0.80f, 0.828f}}), Hex(0xF5F5F5), tile);

    // The open container with its load of crates, then the cab in front of it.
    c.Fill(RoundedRect(0.13f, 0.50f, 0.62f, 0.75f, 0.025f), Hex(0xE8543A)); // container
    c.Fill(RoundedRect(0.16f, 0.53f, 0.59f, 0.60f, 0.01f), Hex(0xB63A27));  // its open top
    const Rgba crate = Hex(0xC98A3D), crateDark = Hex(0x8E5A22);
    struct Box {
        float x0, y0, x1, y1;
    };
    for (Box b : {Box{0.17f, 0.38f, 0.31f, 0.54f}, Box{0.32f, 0.31f, 0.46f, 0.54f}, Box{0.47f, 0.40f, 0.58f, 0.54f},
                  Box{0.25f, 0.24f, 0.37f, 0.36f}}) {
        c.Fill(RoundedRect(b.x0, b.y0, b.x1, b.y1, 0.012f), crateDark);
        c.Fill(RoundedRect(b.x0 + 0.012f, b.y0 + 0.012f, b.x1 - 0.012f, b.y1 - 0.012f, 0.006f), crate);
        float mx = (b.x0 + b.x1) * 0.5f;
        c.Fill(Polygon({{mx - 0.008f, b.y0 + 0.012f},
                        {mx + 0.008f, b.y0 + 0.012f},
                        {mx + 0.008f, b.y1 - 0.012f},
                        {mx - 0.008f, b.y1 - 0.012f}}),
               crateDark);
    }
    c.Fill(Polygon({{0.63f, 0.75f}, {0.63f, 0.45f}, {0.76f, 0.45f}, {0.88f, 0.60f}, {0.88f, 0.75f}}),
           Hex(0xFFC23A));                                                                              // cab
    c.Fill(Polygon({{0.67f, 0.59f}, {0.67f, 0.49f}, {0.745f, 0.49f}, {0.825f, 0.59f}}), Hex(0x2E6F9E)); // window
    c.Fill(RoundedRect(0.85f, 0.66f, 0.90f, 0.70f, 0.01f), Hex(0xFFF4C2));                              // headlight
    c.Fill(RoundedRect(0.11f, 0.73f, 0.90f, 0.78f, 0.015f), Hex(0x3A3F47));                             // chassis

    for (float wx : {0.27f, 0.50f, 0.76f}) {
        c.Fill(Circle(wx, 0.80f, 0.075f), Hex(0x22252A));
        c.Fill(Circle(wx, 0.80f, 0.035f), Hex(0xC9CED6));
    }
}

/// An .ico of PNG frames (every browser and Windows since Vista read them): a 6-byte header,
/// a 16-byte entry per frame, then the frames' files.
bool WriteIco(const std::string& path, const std::vector<Canvas>& frames) {
    std::vector<uint8_t> out;
    auto u16 = [&](unsigned v) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](size_t v) {
        u16(unsigned(v & 0xFFFF));
        u16(unsigned((v >> 16) & 0xFFFF));
    };
    std::vector<std::vector<uint8_t>> pngs;
    for (const Canvas& f : frames) pngs.push_back(f.Png());
    u16(0);
    u16(1); // an icon
    u16(unsigned(frames.size()));
    size_t offset = 6 + 16 * frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        out.push_back(uint8_t(frames[i].Size() >= 256 ? 0 : frames[i].Size()));
        out.push_back(uint8_t(frames[i].Size() >= 256 ? 0 : frames[i].Size()));
        out.push_back(0); // no palette
        out.push_back(0);
        u16(1);  // colour planes
        u16(32); // bits per pixel
        u32(pngs[i].size());
        u32(offset);
        offset += pngs[i].size();
    }
    for (const auto& png : pngs) {
        if (png.empty()) return false;
        out.insert(out.end(), png.begin(), png.end());
    }
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) std::fprintf(stderr, "gen_icon: cannot write %s\n", path.c_str());
    return ok && !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_icon <output dir> <size>|maskable-<size>|favicon.ico ...\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 2; i < argc; ++i) {
        const std::string item = argv[i];
        if (item == "favicon.ico") {
            std::vector<Canvas> frames;
            for (int size : {16, 32, 48}) {
                frames.emplace_back(size);
                DrawIcon(frames.back());
            }
            if (!WriteIco((dir / item).string(), frames)) return 1;
            continue;
        }
        const bool maskable = item.rfind("maskable-", 0) == 0;
        const std::string number = maskable ? item.substr(9) : item;
        char* end = nullptr;
        long size = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || !end || *end || size < 16 || size > 1024) {
            std::fprintf(stderr, "gen_icon: '%s' is not a size from 16 to 1024 (or maskable-<size>, favicon.ico)\n",
                         argv[i]);
            return 2;
        }
        Canvas canvas(static_cast<int>(size));
        DrawIcon(canvas, maskable);
        std::string path = (dir / (item + ".png")).string();
        std::string tmp = path + ".tmp";
        if (!canvas.WritePng(tmp) || (std::filesystem::rename(tmp, path, ec), ec)) {
            std::fprintf(stderr, "gen_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
