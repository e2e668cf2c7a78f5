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
    Color m_ambientSkyColor{0.42f, 0.45f, 0.52f, 1.0f};
    Color m_ambientGroundColor{0.3f, 0.28f, 0.25f, 1.0f};
    /// Opaque meshes cast shadows from this light within m_shadowDistance of the camera;
    /// shadowed surfaces keep 1 - m_shadowStrength of its light.
    bool m_shadows = true;
    float m_shadowStrength = 0.6f;
    float m_shadowDistance = 120.0f;

    void OnEnable() override;
    void OnDisable() override;

    /// The brightest enabled directional light, or null.
    static Light* mainLight();
    static const std::vector<Light*>& enabledLights();

    static void Reflect(TypeBuilder<Light>& t);
};

} // namespace engine
