#pragma once
#include "engine/assets/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class Spline;

/// Places copies of a template along a kit Spline when it first runs: ceil(m_density) copies at
/// t = 0, 1/m_density, 2/m_density, ..., children of this object, optionally turned to face
/// along the spline.
class SplinePlacer : public engine::Component {
public:
    enum DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
    /// Upper bound on copies, whatever m_density says.
    static constexpr int MAX_COPIES = 10000;

    static void Reflect(engine::TypeBuilder<SplinePlacer>& b);

    void Start() override;

    void SetSpline(Spline* spline);
    void SetObjectToSpawn(const engine::Prefab& prefab) { m_objectToSpawn = prefab; }
    void SetDensity(float density) { m_density = density; }
    void SetFaceDirection(bool face, DirectionVector up = UP) {
        m_faceDirection = face;
        m_rotationDirection = up;
    }

private:
    engine::Ref<Spline> m_spline;
    float m_density = 3.0f;
    engine::Prefab m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = UP;
};

} // namespace VTGameplay
