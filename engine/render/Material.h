#pragma once
#include <memory>
#include <string>

#include "engine/assets/ScriptableObject.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Surface look of a renderer: a base colour (alpha below 1 draws blended), an emission added
/// after lighting, and an unlit switch for flat-coloured things (markers, sky cards).
///
/// Two ways to share one: content refers to a material data asset ({"asset": "materials/Red"},
/// a file {"type": "Material", "fields": {"m_color": [1, 0, 0]}}), and code asks for
/// Material::Shared(name). Either way every renderer holding it draws with the one instance,
/// so changing it changes them all; Renderer::material() gives a renderer its own copy.
class Material : public ScriptableObject {
public:
    Material() = default;
    explicit Material(Color color, Color emission = Color::black()) : m_color(color), m_emission(emission) {}

    /// The code-made shared material of that name, created white on first use.
    static std::shared_ptr<Material> Shared(const std::string& name);
    /// The code-made shared material of that name, or null when none was made.
    static std::shared_ptr<Material> Find(const std::string& name);
    /// Creates (or changes the settings of) the shared material of that name.
    static std::shared_ptr<Material> Define(const std::string& name, Color color, Color emission = Color::black());
    /// Forgets the shared materials (tests, content reload); renderers keep the ones they hold.
    static void ResetShared();
    /// What renderers without a material draw with (light grey).
    static Material* Default();

    /// An independent copy with the same settings.
    std::shared_ptr<Material> Clone() const;
    bool IsTransparent() const { return m_color.a < 0.999f; }

    Color m_color = Color::white();
    Color m_emission = Color::black();
    bool m_unlit = false;
    /// Draws both faces; leave off for closed meshes (their back faces are never seen).
    bool m_doubleSided = false;

    static void Reflect(TypeBuilder<Material>& t);
};

} // namespace engine
