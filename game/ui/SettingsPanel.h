#pragma once
#include "kit/ui/PopUpBase.h"

/// The settings pop-up: switches for music, sound effects and vibration (the kit's toggle
/// widgets, which read and write the saved settings themselves) and a button that closes it;
/// as a core pop-up it also closes on the system back button (Escape on a desktop).
class SettingsPanel : public VTCore::UI::PopUpBase {
public:
    static constexpr const char* PREFAB_PATH = "Prefabs/Popups/SettingsPanel";

    static void Reflect(engine::TypeBuilder<SettingsPanel>& t);

    /// Opens the panel unless one is open already; returns the open panel (null when the
    /// template is missing or broken, which the pop-up layer logs).
    static SettingsPanel* Open();
    static SettingsPanel* Current();

    void Awake() override;
    void OnDestroy() override;
};
