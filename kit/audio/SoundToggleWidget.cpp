#include "kit/audio/SoundToggleWidget.h"

#include "core/ServiceHub.h"
#include "engine/assets/FieldCodec.h"

namespace VTGameplay {

void SoundToggleWidget::Reflect(engine::TypeBuilder<SoundToggleWidget>& t) {
    t.Field("m_on", &SoundToggleWidget::m_on)
        .Field("m_off", &SoundToggleWidget::m_off)
        .Method("OnMusicTooglePressed", &SoundToggleWidget::OnMusicTooglePressed);
}

void SoundToggleWidget::UpdateVisuals() {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    const bool on = audio ? audio->MusicEnabled() : true;
    if (engine::GameObject* go = m_on.Get()) go->SetActive(on);
    if (engine::GameObject* go = m_off.Get()) go->SetActive(!on);
}

void SoundToggleWidget::OnMusicTooglePressed() {
    if (VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio()) {
        const bool on = !audio->MusicEnabled();
        audio->SetMusicEnabled(on);
        audio->SetSFXEnabled(on);
    }
    UpdateVisuals();
}

} // namespace VTGameplay
