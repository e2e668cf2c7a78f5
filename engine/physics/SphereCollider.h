#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` centred on `center` (local). The world radius is the radius times the
/// largest absolute component of the object's world scale.
class SphereCollider : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);

    glm::vec3 center() const { return m_center; }
    void SetCenter(const glm::vec3& c);
    float radius() const { return m_radius; }
    void SetRadius(float r);

protected:
    Bounds LocalBounds() const override;

private:
    glm::vec3 m_center{0.0f};
    float m_radius = 0.5f;
};

} // namespace engine
