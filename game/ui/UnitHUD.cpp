/*
 * Keeps a UI marker over a target in the world and fills its ring with the fuel tank level. Init
 * sets the target and name, Start finds the canvas, and LateUpdate then refreshes position and
 * ring. UpdatePosition goes from world point to viewport fraction to canvas units, or parks the
 * marker at m_offscreenPos when it has nothing to point at.
 */
#include "game/ui/UnitHUD.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelView.h"

void UnitHUD::Reflect(engine::TypeBuilder<UnitHUD>& t) {
    t.Field("m_target", &UnitHUD::m_target)
        .Field("m_nameText", &UnitHUD::m_nameText)
        .Field("m_fillCircle", &UnitHUD::m_fillCircle)
        .Field("m_name", &UnitHUD::m_name)
        .Field("m_offscreenPos", &UnitHUD::m_offscreenPos);
}

// A null target is allowed and parks the marker off screen.
void UnitHUD::Init(engine::Transform* target, const std::string& name, bool isEnabled) {
    SetName(name);
    m_target = target;
    gameObject()->SetActive(isEnabled);
}

void UnitHUD::SetName(const std::string& name) {
    m_name = name;
    if (engine::Text* label = m_nameText.Get()) label->SetText(name);
}

// Looked up once, so a marker moved under another canvas later would keep using this one's size.
void UnitHUD::Start() { m_canvas = GetComponentInParent<engine::Canvas>(); }

void UnitHUD::LateUpdate() {
    UpdatePosition();
    LevelView* gm = LevelView::Existing();
    // Without a level view the ring reads empty.
    if (engine::Image* ring = m_fillCircle.Get()) ring->SetFillAmount(gm ? gm->FuelTankLevel() : 0.0f);
}

void UnitHUD::UpdatePosition() {
    LevelView* gm = LevelView::Existing();
    engine::Camera* camera = gm ? gm->WorldCamera() : nullptr;
    engine::RectTransform* rt = GetComponent<engine::RectTransform>();
    if (!camera || !rt) return; // without a camera the marker stays where it was this frame

    engine::Canvas* canvas = m_canvas.Get();
    glm::vec2 size{0.0f};
    if (canvas) {
        auto* canvasRect = canvas->GetComponent<engine::RectTransform>();
        size = canvasRect ? glm::vec2(canvasRect->rect().width, canvasRect->rect().height) : canvas->size();
    }
    engine::Transform* target = m_target.Get();
    if (!target) {
        rt->SetAnchoredPosition(m_offscreenPos);
        return;
    }
    glm::vec3 v = camera->WorldToViewportPoint(target->position());
    // A point behind the camera still yields x and y, so the depth has to be tested. gm is not
    // null here, as the camera came from it.
    if (v.z > 0.0f && gm->TruckIsDriving()) {
        // Viewport fractions are of the camera's own rectangle; a letterboxed camera covers only
        // part of the canvas.
        const engine::Rect& r = camera->m_rect;
        float x = r.x + v.x * r.width, y = r.y + v.y * r.height;
        // Moves the origin from the canvas corner to its centre. With r.x 0.1, r.width 0.8 and v.x
        // 0.75, x is 0.7; on a canvas 1000 wide that is 700 - 500 = 200.
        rt->SetAnchoredPosition({x * size.x - size.x / 2.0f, y * size.y - size.y / 2.0f});
    } else {
        rt->SetAnchoredPosition(m_offscreenPos);
    }
}
