#pragma once
#include "core/utils/MulticastEvent.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace VTGameplay {

/// Turns presses on a UI area into one global press/release event shared by every touch area.
/// Until the UI event system routes pointer events to areas, an active, enabled area reports
/// every press of the primary pointer (it stands for a full-screen area).
class TouchArea : public engine::Component {
public:
    enum PressType { DOWN = 0, UP = 1 };
    using InputEvent = VTCore::Utils::Delegate<PressType>;

    /// One listener list for all touch areas.
    static inline VTCore::Utils::MulticastEvent<PressType> Input;
    static void SendInputEvent(PressType pressType) { Input.Invoke(pressType); }

    static void Reflect(engine::TypeBuilder<TouchArea>& /*t*/) {}

    void Update() override;
    void OnPointerDown() { SendInputEvent(DOWN); }
    void OnPointerUp() { SendInputEvent(UP); }
};

} // namespace VTGameplay
