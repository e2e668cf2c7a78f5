/*
 * Lights list themselves while enabled, and the main light is searched for afresh on each call, so
 * intensity changes take effect at once.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> v;
    return v;
}
} // namespace

void Light::OnEnable() { Enabled().push_back(this); }

void Light::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Light* Light::mainLight() {
    Light* best = nullptr;
    for (Light* l : Enabled()) {
        if (l->m_type != LightType::DIRECTIONAL) continue;
        // The strict comparison lets the earlier enabled light win a tie.
        if (!best || l->m_intensity > best->m_intensity) best = l;
    }
    return best;
}

const std::vector<Light*>& Light::enabledLights() { return Enabled(); }

} // namespace engine
