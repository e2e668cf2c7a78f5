#pragma once
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "savedata/SaveStore.h"

/// The graphics switch of the settings panel: its label shows the saved graphics mode (AUTO,
/// HIGH or LOW); a press moves on to the next mode, applies it and saves it in the preferences
/// store (as the level number is), which the store writes out with its next save.
class GraphicsSettingWidget : public engine::Component {
public:
    static constexpr const char* SAVED_KEY = "graphics_mode";
    static inline const VTCore::SaveData::SaveKey<std::string> SAVED{SAVED_KEY, "AUTO",
                                                                     VTCore::SaveData::SavePlace::Prefs};

    static void Reflect(engine::TypeBuilder<GraphicsSettingWidget>& t);

    /// Applies the saved mode (Auto when none is saved or it is not one of the three); the game
    /// calls it at start-up.
    static void ApplySaved();

    void Start() override { UpdateVisuals(); }
    void UpdateVisuals();
    /// Bound to the widget's button in content ({"method": "OnGraphicsPressed"}).
    void OnGraphicsPressed();

    engine::Ref<engine::Text> m_label;
};
