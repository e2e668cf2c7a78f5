#include "game/ui/SettingsPanel.h"

#include "engine/assets/TypeBuilder.h"

namespace {
SettingsPanel* s_open = nullptr;
}

void SettingsPanel::Reflect(engine::TypeBuilder<SettingsPanel>& t) { t.Base<VTCore::UI::PopUpBase>(); }

SettingsPanel* SettingsPanel::Current() { return s_open; }

SettingsPanel* SettingsPanel::Open() {
    // A second press while the panel closes (its outro playing) opens a fresh one.
    if (s_open && !s_open->IsClosing()) return s_open;
    return ShowPopup<SettingsPanel>(PREFAB_PATH, {});
}

void SettingsPanel::Awake() { s_open = this; }

void SettingsPanel::OnDestroy() {
    if (s_open == this) s_open = nullptr;
    PopUpBase::OnDestroy();
}
