#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"

namespace VTGameplay {

/// One switch for all sound, keyed on the music setting: shows `m_on` while music is on and
/// `m_off` while it is off; a press sets both music and effects to the opposite of music.
class SoundToggleWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<SoundToggleWidget>& t);

    void Start() override { UpdateVisuals(); }
    void UpdateVisuals();
    /// Bound to the widget's button in content ({"method": "OnMusicTooglePressed"}).
    void OnMusicTooglePressed();

    engine::Ref<engine::GameObject> m_on;
    engine::Ref<engine::GameObject> m_off;
};

} // namespace VTGameplay
