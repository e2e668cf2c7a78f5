/*
 * Keeps two material sources, one set by code and one by content, with the code's winning, and
 * clones on first private use.
 */
#include "engine/render/Renderer.h"

namespace engine {

Material* Renderer::sharedMaterial() const { return m_material ? m_material.get() : m_materialAsset; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    m_material = std::move(m);
    m_materialAsset = nullptr;
    m_ownsMaterial = false;
}

void Renderer::SetMaterialAsset(Material* asset) {
    // Without this reset a material set earlier by code would still win and hide the asset.
    m_material.reset();
    m_ownsMaterial = false;
    m_materialAsset = asset;
}

Material* Renderer::material() {
    if (!m_ownsMaterial) {
        const Material* src = sharedMaterial();
        m_material = (src ? src : Material::Default())->Clone();
        m_ownsMaterial = true;
    }
    return m_material.get();
}

const Material& Renderer::drawMaterial() const {
    const Material* m = sharedMaterial();
    return m ? *m : *Material::Default();
}

} // namespace engine
