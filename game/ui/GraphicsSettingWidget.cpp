/*
 * Keeps the render settings, the saved preference and the button's label in step: start-up goes
 * from the store to the settings, a press from the settings to the store and label.
 */
#include "game/ui/GraphicsSettingWidget.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderSettings.h"

void GraphicsSettingWidget::Reflect(engine::TypeBuilder<GraphicsSettingWidget>& t) {
    t.Field("m_label", &GraphicsSettingWidget::m_label)
        .Method("OnGraphicsPressed", &GraphicsSettingWidget::OnGraphicsPressed);
}

void GraphicsSettingWidget::ApplySaved() {
    const std::string saved = VTCore::SaveData::SaveStore::Get(SAVED);
    engine::RenderSettings::SetMode(engine::RenderSettings::ParseMode(saved).value_or(engine::GraphicsMode::Auto));
}

// Reads the live mode, not the stored one, so it has to run after SetMode.
void GraphicsSettingWidget::UpdateVisuals() {
    if (engine::Text* label = m_label.Get())
        label->SetText(engine::RenderSettings::ModeName(engine::RenderSettings::mode()));
}

void GraphicsSettingWidget::OnGraphicsPressed() {
    using engine::GraphicsMode;
    const GraphicsMode now = engine::RenderSettings::mode();
    // Auto goes to High, High to Low, and anything else back to Auto.
    const GraphicsMode next = now == GraphicsMode::Auto   ? GraphicsMode::High
                              : now == GraphicsMode::High ? GraphicsMode::Low
                                                          : GraphicsMode::Auto;
    engine::RenderSettings::SetMode(next);
    // Stored as the mode's name, the form ApplySaved parses.
    VTCore::SaveData::SaveStore::Set(SAVED, engine::RenderSettings::ModeName(next));
    UpdateVisuals();
}
