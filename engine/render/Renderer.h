#pragma once
#include <memory>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Base of the components that draw something with a material.
class Renderer : public Component {
public:
    /// World-space box around what is drawn; a zero-size box at the object's position when
    /// there is nothing to draw.
    virtual Bounds bounds() const = 0;

    /// The material as assigned, possibly shared by many renderers; null when none is set.
    Material* sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// Draws with a material data asset, as content assigns one (the asset cache owns it).
    void SetMaterialAsset(Material* asset);
    /// This renderer's own material: on first use a copy of the shared one is made, so
    /// changes here touch no other renderer. Never null.
    Material* material();
    /// What draws: the material, or the engine's default when none is set.
    const Material& drawMaterial() const;

    static void Reflect(TypeBuilder<Renderer>& t);

    /// Whether opaque meshes of this renderer go into the light's shadow map (receiving is not
    /// affected). Off for large receivers such as the land, whose shadow on itself costs a
    /// full shadow-map fill and shows nothing.
    bool m_castShadows = true;

protected:
    /// Set by code (shared or own copy); wins over the content asset.
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    /// Set by content: a material data asset, owned by the asset cache.
    Material* m_materialAsset = nullptr;
};

} // namespace engine
