#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// The station's delivery bin. Delivered cargo lands on points of the square of side 2 x
/// Radius centred on the bin's world position, at the bin's height.
class CargoBin : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CargoBin>& t) { t.Field("m_radius", &CargoBin::m_radius); }

    /// Half the side of the landing square, world units.
    float Radius() const { return m_radius; }

private:
    float m_radius = 2.0f;
};
