#pragma once
#include <array>
#include <initializer_list>
#include <string>

namespace engine {

/// The 32 named object layers of the project. Layer names come from the project settings; the
/// engine's defaults are 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
/// Layer numbers are what GameObject::layer() holds; masks have bit (1 << layer) per layer.
class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int TRANSPARENT_FX = 1;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int WATER = 4;
    static constexpr int UI = 5;
    /// Every layer but "Ignore Raycast": the default mask of ray casts.
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST);
    static constexpr int ALL_LAYERS = ~0;

    /// Layer number of a name, or -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    /// Name of a layer, empty for unnamed layers and numbers outside 0..31.
    static std::string LayerToName(int layer);
    /// Mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);

    /// Names a layer (empty clears it). Numbers outside 0..31 are ignored; returns false then.
    static bool SetLayerName(int layer, const std::string& name);
    /// Back to the engine's defaults.
    static void ResetToDefaults();

private:
    static std::array<std::string, COUNT>& Names();
};

/// Unity readers know the layer helpers by this name.
using LayerMask = Layers;

} // namespace engine
