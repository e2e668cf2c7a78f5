/*
 * Shows and flips the music setting, the effects setting or both, depending on m_setting. The
 * state is read from the audio service each time and not kept here, so a press changes the service
 * first and then redraws from it.
 */
#include "kit/audio/SoundToggleWidget.h"

#include "core/ServiceHub.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"

namespace VTGameplay {

void SoundToggleWidget::Reflect(engine::TypeBuilder<SoundToggleWidget>& t) {
    t.Field("m_on", &SoundToggleWidget::m_on)
        .Field("m_off", &SoundToggleWidget::m_off)
        .Field("m_setting", &SoundToggleWidget::m_setting)
        .Method("OnMusicTooglePressed", &SoundToggleWidget::OnMusicTooglePressed);
}

void SoundToggleWidget::RegisterEnums() {
    // These strings are the spellings content uses for m_setting.
    engine::TypeRegistry::RegisterEnum<Setting>({{"ALL_SOUND", Setting::ALL_SOUND},
                                                 {"MUSIC", Setting::MUSIC},
                                                 {"EFFECTS", Setting::EFFECTS}},
                                                "SoundToggleWidget.Setting");
}

bool SoundToggleWidget::IsOn() const {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    if (!audio) return true;
    // ALL_SOUND follows music alone, so with music on and effects off it counts as on.
    return m_setting == Setting::EFFECTS ? audio->SFXEnabled() : audio->MusicEnabled();
}

void SoundToggleWidget::UpdateVisuals() {
    const bool on = IsOn();
    if (engine::GameObject* go = m_on.Get()) go->SetActive(on);
    if (engine::GameObject* go = m_off.Get()) go->SetActive(!on);
}

void SoundToggleWidget::OnMusicTooglePressed() {
    if (VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio()) {
        // Worked out once before the setters, because changing music would alter what IsOn
        // returns. Under ALL_SOUND, with music on and effects off, a press turns both off and the
        // next turns both on.
        const bool on = !IsOn();
        if (m_setting != Setting::EFFECTS) audio->SetMusicEnabled(on);
        if (m_setting != Setting::MUSIC) audio->SetSFXEnabled(on);
    }
    UpdateVisuals();
}

} // namespace VTGameplay
