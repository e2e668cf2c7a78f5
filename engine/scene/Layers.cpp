/*
 * Translates between layer numbers and names through one shared table, filled with the defaults on
 * first use. Renaming a layer affects later lookups, while masks already built keep their bits.
 */
#include "engine/scene/Layers.h"

namespace engine {

namespace {
std::array<std::string, Layers::COUNT> DefaultNames() {
    std::array<std::string, Layers::COUNT> n;
    n[Layers::DEFAULT] = "Default";
    n[Layers::TRANSPARENT_FX] = "TransparentFX";
    n[Layers::IGNORE_RAYCAST] = "Ignore Raycast";
    n[Layers::WATER] = "Water";
    n[Layers::UI] = "UI";
    return n;
}
} // namespace

std::array<std::string, Layers::COUNT>& Layers::Names() {
    static std::array<std::string, COUNT> s_names = DefaultNames();
    return s_names;
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match layer 3 in
    // the default table.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < COUNT; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string> names) {
    unsigned mask = 0;
    for (const auto& name : names) {
        int l = NameToLayer(name);
        // "Default" and "Water" give 1 | 16 = 17; the unsigned shift also keeps layer 31 well
        // defined.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

bool Layers::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= COUNT) return false;
    Names()[static_cast<size_t>(layer)] = name;
    return true;
}

void Layers::ResetToDefaults() { Names() = DefaultNames(); }

} // namespace engine
