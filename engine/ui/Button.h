#pragma once
#include "engine/ui/BoundEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A pressable control: a click (press and release on it) invokes onClick while the button is
/// active, enabled and interactable. onClick's calls are bound in content by method name.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& t);

    BoundEvent& onClick() { return m_onClick; }
    void OnPointerClick(PointerEventData& eventData) override;
    /// What a click does, without the pointer (keyboard, tests).
    void Press();

private:
    BoundEvent m_onClick;
};

} // namespace engine
