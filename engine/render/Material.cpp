/*
 * Keeps code-made materials in one name-keyed map holding a shared reference to each, so repeated
 * lookups through Shared, Define or Find reach the same instance until ResetShared empties it.
 */
#include "engine/render/Material.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Material>>& Registry() {
    static std::map<std::string, std::shared_ptr<Material>> r;
    return r;
}
} // namespace

std::shared_ptr<Material> Material::Shared(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it != r.end()) return it->second;
    auto m = std::make_shared<Material>();
    r.emplace(name, m);
    return m;
}

std::shared_ptr<Material> Material::Find(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::shared_ptr<Material> Material::Define(const std::string& name, Color color, Color emission) {
    auto m = Shared(name);
    m->m_color = color;
    m->m_emission = emission;
    return m;
}

void Material::ResetShared() { Registry().clear(); }

// Lives outside the registry, so ResetShared leaves it alone; callers get a pointer they must not
// delete.
Material* Material::Default() {
    static Material m(Color(0.8f, 0.8f, 0.8f, 1.0f));
    return &m;
}

// Copies field by field, so a new setting must be added here too.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(m_color, m_emission);
    m->m_unlit = m_unlit;
    m->m_doubleSided = m_doubleSided;
    return m;
}

} // namespace engine
