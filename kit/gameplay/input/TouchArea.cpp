/*
 * Makes sure its object has a rectangle and a graphic that presses can hit, then passes pointer
 * presses and releases on to the shared Input event.
 */
#include "kit/gameplay/input/TouchArea.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectTransform.h"

namespace VTGameplay {
void TouchArea::Reflect(engine::TypeBuilder<TouchArea>& /*t*/) {}

void TouchArea::Awake() {
    engine::GameObject* go = gameObject();
    if (!go->GetComponent<engine::RectTransform>()) {
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Anchors at the parent's corners with a zero size delta keep the rectangle equal to the
        // parent's.
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({1.0f, 1.0f});
        rt->SetSizeDelta({0.0f, 0.0f});
    }
    if (!go->GetComponent<engine::Graphic>()) go->AddComponent<engine::RaycastArea>();
}

void TouchArea::OnPointerDown(engine::PointerEventData&) { SendInputEvent(DOWN); }

void TouchArea::OnPointerUp(engine::PointerEventData&) { SendInputEvent(UP); }

} // namespace VTGameplay
