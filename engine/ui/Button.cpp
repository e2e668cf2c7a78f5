/*
 * Routes pointer clicks through Press, so both ways of pressing pass the same state check before
 * the bound calls run.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) { t.Base<Selectable>().Field("m_onClick", &Button::m_onClick); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

} // namespace engine
