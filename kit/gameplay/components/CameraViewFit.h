#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"

namespace engine {
class Camera;
}

namespace VTGameplay {

/// Fills the screen with the camera on its object at any shape, without bars: the view the
/// scene was framed for at the reference aspect (width / height) stays whole. A taller screen
/// keeps the horizontal field of view and shows more above and below; a wider one keeps the
/// vertical field of view (the camera's own) and shows more at the sides. Follows the
/// screen's size as it changes.
class CameraViewFit : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<CameraViewFit>& t);
    void Start() override;
    void LateUpdate() override;

    /// The vertical field of view (degrees) that keeps the reference view whole at `aspect`,
    /// for the vertical field of view `framed` chosen at the reference aspect.
    static float FieldOfViewFor(float framed, float referenceAspect, float aspect);

private:
    void Fit();

    float m_referenceAspect = 0.56097174f;
    float m_framedFieldOfView = -1.0f; // the camera's own, read when it first runs
};

} // namespace VTGameplay
