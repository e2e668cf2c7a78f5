#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// The station's delivery bin. This first version carries the landing radius that the truck's
/// delivery reads; counting what lands in it joins with the delivery.
class CargoBin : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CargoBin>& t) { t.Field("m_radius", &CargoBin::m_radius); }

    /// World units around the bin's position within which delivered cargo lands.
    float Radius() const { return m_radius; }

private:
    float m_radius = 2.0f;
};
