#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "game/ui/SettingsPanel.h"

/// The settings button of the screen templates: its press (bound by content) opens the
/// settings panel.
class SettingsButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SettingsButton>& t) { t.Method("OnPress", &SettingsButton::OnPress); }

    void OnPress() { SettingsPanel::Open(); }
};
