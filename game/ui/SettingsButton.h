#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// The settings button of the screen templates. Its press handler is bound by content and does
/// nothing yet: there is no settings panel to open.
class SettingsButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SettingsButton>& t) { t.Method("OnPress", &SettingsButton::OnPress); }

    void OnPress() {}
};
