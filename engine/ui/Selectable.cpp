/*
 * Tracks whether a control is pressed and tints its target graphic to match. Pointer, enable and
 * interactable changes each update the state first and then refresh the tint, which is worked out
 * afresh from the flags, the canvas groups and the event system's navigation selection.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("m_interactable", &Selectable::m_interactable)
        .Field("m_transition", &Selectable::m_transition)
        .Field("m_targetGraphic", &Selectable::m_targetGraphic)
        .Field("m_normalColor", &Selectable::m_normalColor)
        .Field("m_pressedColor", &Selectable::m_pressedColor)
        .Field("m_disabledColor", &Selectable::m_disabledColor)
        .Field("m_selectedColor", &Selectable::m_selectedColor);
}

void Selectable::Awake() {
    // A graphic that is already assigned wins; otherwise the one on the same object is used.
    if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    m_pressed = false;
    UpdateVisualState();
}

void Selectable::OnDisable() {
    m_pressed = false;
    UpdateVisualState();
    // A control that goes away stops being the selection, as it can no longer be pressed.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
}

void Selectable::SetInteractable(bool v) {
    m_interactable = v;
    // Drops a press in progress, so the control does not come back looking pressed when it is made
    // interactable again.
    if (!v) m_pressed = false;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::EffectOn(gameObject()).interactable; }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    m_pressed = true;
    UpdateVisualState();
}

// Has no interactable check, unlike the press: a control switched off while held must still let
// go.
void Selectable::OnPointerUp(PointerEventData&) {
    m_pressed = false;
    UpdateVisualState();
}

void Selectable::UpdateVisualState() {
    Graphic* g = m_targetGraphic.Get();
    if (!g || m_transition != Transition::COLOR_TINT) return;
    // The order sets the priority: disabled hides pressed, and pressed hides selected.
    if (!IsInteractable())
        g->SetTint(m_disabledColor);
    else if (m_pressed)
        g->SetTint(m_pressedColor);
    else if (EventSystem* es = EventSystem::current(); es && es->navigationSelection() == gameObject())
        g->SetTint(m_selectedColor);
    else
        g->SetTint(m_normalColor);
}

} // namespace engine
