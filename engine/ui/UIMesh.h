#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"

namespace engine {

/// Bytes that start as zero without being written: large ones come from calloc, which hands
/// out pages the system has already zeroed, so what is never written is never touched (a font
/// atlas is mostly empty at first).
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(size_t size)
        : m_data(size ? static_cast<uint8_t*>(std::calloc(size, 1)) : nullptr), m_size(size) {
        if (size && !m_data) throw std::bad_alloc();
    }
    uint8_t* data() { return m_data.get(); }
    const uint8_t* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    uint8_t& operator[](size_t i) { return m_data.get()[i]; }
    const uint8_t& operator[](size_t i) const { return m_data.get()[i]; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> m_data;
    size_t m_size = 0;
};

/// A single-channel (coverage) image that UI vertices may sample, such as a font atlas.
/// `version` changes whenever the pixels change, so a back end knows when to upload again.
struct UITexture {
    uint64_t id = 0; // unique per texture for the whole run
    int width = 0;
    int height = 0;
    ZeroedBytes pixels; // width * height coverage values, row 0 at the top
    uint64_t version = 0;
};

/// One vertex in screen pixels (bottom-left origin) with its colour; uv samples the command's
/// texture (ignored for solid triangles).
struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

/// A run of triangles drawn with one texture; texture null means solid colour.
struct UIDrawCommand {
    const UITexture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Triangles of a whole UI frame in drawing order (first drawn at the bottom).
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// Adds a triangle of three vertices (counter-clockwise or not: UI draws without culling).
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, const UITexture* texture = nullptr) {
        auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        Append({base, base + 1, base + 2}, texture);
    }
    /// Adds a quad given in order around its edge (two triangles).
    void AddQuad(const UIVertex& a, const UIVertex& b, const UIVertex& c, const UIVertex& d,
                 const UITexture* texture = nullptr) {
        auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        vertices.push_back(d);
        Append({base, base + 1, base + 2, base, base + 2, base + 3}, texture);
    }
    /// Sum of triangle areas in square pixels (tests and diagnostics).
    float Area() const {
        float sum = 0.0f;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            glm::vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                      c = vertices[indices[i + 2]].position;
            float cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            sum += (cross < 0 ? -cross : cross) * 0.5f;
        }
        return sum;
    }

private:
    void Append(std::initializer_list<uint32_t> idx, const UITexture* texture) {
        if (commands.empty() || commands.back().texture != texture)
            commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
        for (uint32_t i : idx) indices.push_back(i);
        commands.back().indexCount += static_cast<uint32_t>(idx.size());
    }
};

} // namespace engine
