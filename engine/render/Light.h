#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// A light. Only directional lights exist: they shine along the transform's +Z. The scene is
/// lit by the brightest enabled one (Lambert) plus a sky/ground ambient term taken from it.
class Light : public Component {
public:
    enum class LightType { DIRECTIONAL };

    LightType m_type = LightType::DIRECTIONAL;
    Color m_color = Color::white();
    float m_intensity = 1.0f;
    /// Ambient light from above and from below, blended by the surface normal's height.
    Color m_ambientSkyColor{0.55f, 0.6f, 0.7f, 1.0f};
    Color m_ambientGroundColor{0.35f, 0.33f, 0.3f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;

    /// The brightest enabled directional light, or null.
    static Light* mainLight();
    static const std::vector<Light*>& enabledLights();

    static void Reflect(TypeBuilder<Light>& t);
};

} // namespace engine
