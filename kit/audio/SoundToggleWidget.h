#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"

namespace VTGameplay {

/// A sound switch: shows `m_on` while its setting is on and `m_off` while it is off. With the
/// default `m_setting` it is one switch for all sound, keyed on the music setting: a press sets
/// both music and effects to the opposite of music. Set to MUSIC or EFFECTS, it shows and
/// flips that one setting alone (a settings panel's separate switches).
class SoundToggleWidget : public VTCore::BaseBehaviour {
public:
    enum class Setting { ALL_SOUND, MUSIC, EFFECTS };

    static void Reflect(engine::TypeBuilder<SoundToggleWidget>& t);
    static void RegisterEnums();

    void Start() override { UpdateVisuals(); }
    void UpdateVisuals();
    /// Bound to the widget's button in content ({"method": "OnMusicTooglePressed"}).
    void OnMusicTooglePressed();

    engine::Ref<engine::GameObject> m_on;
    engine::Ref<engine::GameObject> m_off;
    Setting m_setting = Setting::ALL_SOUND;

private:
    bool IsOn() const;
};

} // namespace VTGameplay
