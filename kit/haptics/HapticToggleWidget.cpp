/*
 * Switches haptics on and off and shows the state with two objects, of which one is active at a
 * time. The state is read from the haptics service at each redraw, so the widget keeps no copy
 * that could go stale.
 */
#include "kit/haptics/HapticToggleWidget.h"

#include "core/ServiceHub.h"
#include "engine/assets/FieldCodec.h"

namespace VTGameplay {

void HapticToggleWidget::Reflect(engine::TypeBuilder<HapticToggleWidget>& t) {
    t.Field("m_on", &HapticToggleWidget::m_on)
        .Field("m_off", &HapticToggleWidget::m_off)
        .Method("OnHapticTogglePressed", &HapticToggleWidget::OnHapticTogglePressed);
}

void HapticToggleWidget::UpdateVisuals() {
    VTCore::HapticsAccess* haptics = VTCore::ServiceHub::Instance().Haptics();
    // Without a haptics service the switch shows as on, and a press only redraws it.
    const bool on = haptics ? haptics->GetEnabled() : true;
    if (engine::GameObject* go = m_on.Get()) go->SetActive(on);
    if (engine::GameObject* go = m_off.Get()) go->SetActive(!on);
}

void HapticToggleWidget::OnHapticTogglePressed() {
    if (VTCore::HapticsAccess* haptics = VTCore::ServiceHub::Instance().Haptics())
        haptics->SetEnabled(!haptics->GetEnabled());
    UpdateVisuals();
}

} // namespace VTGameplay
