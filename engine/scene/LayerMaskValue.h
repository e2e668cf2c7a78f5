#pragma once
#include "engine/scene/Layers.h"

namespace engine {

/// A set of layers held in a content field (ray-cast filters, collision masks): bit (1 << layer)
/// per layer. Content writes it as a list of layer names or as the integer bits.
struct LayerMaskValue {
    int value = 0;

    constexpr LayerMaskValue() = default;
    constexpr LayerMaskValue(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::COUNT && (static_cast<unsigned>(value) >> layer) & 1u;
    }
    constexpr bool operator==(const LayerMaskValue&) const = default;
};

} // namespace engine
