#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T>
class TypeBuilder;
class Graphic;

/// A UI control the player can press (buttons and the like). A press on it makes it the event
/// system's current selection, and its target graphic shows the state by colour tint (normal,
/// pressed, disabled, and selected by navigation). Not interactable when its own flag is off or a CanvasGroup above
/// says so.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { NONE = 0, COLOR_TINT = 1 };

    static void Reflect(TypeBuilder<Selectable>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    /// The own flag and every CanvasGroup above.
    bool IsInteractable() const;
    /// Pressed now (pointer went down on it and has not been released).
    bool IsPressed() const { return m_pressed; }

    Graphic* targetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g) { m_targetGraphic = g; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    /// Applies the tint for the current state to the target graphic.
    void UpdateVisualState();

protected:
    bool m_interactable = true;
    Transition m_transition = Transition::COLOR_TINT;
    Ref<Graphic> m_targetGraphic;
    Color m_normalColor = Color::white();
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Chosen by navigation (a D-pad): warm and bright enough to find on any card colour.
    Color m_selectedColor{1.0f, 0.92f, 0.55f, 1.0f};
    bool m_pressed = false;
};

} // namespace engine
