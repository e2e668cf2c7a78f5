#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"

namespace VTGameplay {

/// The haptics switch: shows `m_on` while haptics are enabled and `m_off` while not; a press
/// flips the saved setting.
class HapticToggleWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<HapticToggleWidget>& t);

    void Start() override { UpdateVisuals(); }
    void UpdateVisuals();
    /// Bound to the widget's button in content ({"method": "OnHapticTogglePressed"}).
    void OnHapticTogglePressed();

    engine::Ref<engine::GameObject> m_on;
    engine::Ref<engine::GameObject> m_off;
};

} // namespace VTGameplay
