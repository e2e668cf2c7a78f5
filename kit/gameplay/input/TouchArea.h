#pragma once
#include "core/utils/RunEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// Turns presses on a UI area into one global press/release event shared by every touch area:
/// pointer-down over the area sends DOWN, the matching pointer-up (wherever it is released)
/// sends UP. The area is the object's RectTransform rectangle; when content gives the object no
/// RectTransform it gets one stretched over its parent, and when it has no graphic it gets an
/// invisible one (engine::RaycastArea) so that presses hit it. Presses reach it through the UI
/// event system, so something drawn above it (a button) takes the press instead.
class TouchArea : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    enum PressType { DOWN = 0, UP = 1 };
    using InputEvent = VTCore::Utils::Delegate<PressType>;

    /// One listener list for all touch areas (add and remove are safe against concurrent
    /// changes: the list is swapped by compare-and-swap).
    static inline VTCore::Utils::RunEvent<PressType> Input;
    /// Invokes Input with the press type; nothing happens without listeners.
    static void SendInputEvent(PressType pressType) { Input.Invoke(pressType); }

    static void Reflect(engine::TypeBuilder<TouchArea>& t);

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

} // namespace VTGameplay
