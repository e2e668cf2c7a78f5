#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"

namespace VTGameplay {

/// Letterboxes or pillarboxes the camera on its object to the game's fixed portrait aspect,
/// once, when it first runs.
class CameraAutoFit : public VTCore::BaseBehaviour {
public:
    /// The reference aspect (width / height) the game is laid out for.
    static constexpr float REFERENCE_ASPECT = 0.56097174f;

    static void Reflect(engine::TypeBuilder<CameraAutoFit>&) {}
    void Start() override;
};

} // namespace VTGameplay
