#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (local units, scaled by the object's world scale) centred on `center` in the
/// object's local coordinates.
class BoxCollider : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);

    glm::vec3 center() const { return m_center; }
    void SetCenter(const glm::vec3& c);
    glm::vec3 size() const { return m_size; }
    /// Negative components count as their absolute value.
    void SetSize(const glm::vec3& s);

protected:
    Bounds LocalBounds() const override;

private:
    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{1.0f};
};

} // namespace engine
