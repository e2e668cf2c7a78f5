/*
 * Shows the truck's paint on a button and moves on to another when pressed. Start, Update and
 * OnPress each look the truck up afresh and hand it to Show, which does all the drawing. m_truck
 * tells Update when the truck has changed, while m_shownIndex and m_shownStars let Show skip a
 * redraw that would change nothing.
 */
#include "game/ui/PaintButton.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/flow/LevelView.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/TruckPaint.h"

void PaintButton::Reflect(engine::TypeBuilder<PaintButton>& t) {
    t.Field("m_swatch", &PaintButton::m_swatch)
        .Field("m_label", &PaintButton::m_label)
        .Field("m_needs", &PaintButton::m_needs)
        .Field("m_needsText", &PaintButton::m_needsText)
        .Field("m_body", &PaintButton::m_body)
        .Method("OnPress", &PaintButton::OnPress);
}

// Only 1 takes the singular: ("RED", 1) gives "RED AT 1 STAR", ("RED", 5) gives "RED AT 5 STARS".
std::string PaintButton::NeedText(const std::string& name, int stars) {
    return name + " AT " + std::to_string(stars) + (stars == 1 ? " STAR" : " STARS");
}

// Null when there is no level view, no truck yet, or no TruckPaint found from the truck; callers
// must expect that.
TruckPaint* PaintButton::Truck() const {
    LevelView* gm = LevelView::Existing();
    TruckController* truck = gm ? gm->GetTruckController() : nullptr;
    return truck ? truck->GetComponentInParent<TruckPaint>() : nullptr;
}

void PaintButton::Start() {
    m_truck = Truck();
    Show(m_truck.Get());
}

// The truck of the level may be made after the screen starts; the stars are only counted again
// when it changes, not every frame.
void PaintButton::Update() {
    TruckPaint* truck = Truck();
    if (engine::Ref<TruckPaint>(truck) == m_truck) return; // a handle: a new truck is never the old one
    m_truck = truck;
    // No index into the paints is -2, so Show redraws even if the new truck matches the old one's
    // index and star count.
    m_shownIndex = -2;
    Show(truck);
}

void PaintButton::OnPress() {
    TruckPaint* paint = Truck();
    if (!paint) return;
    paint->ChooseNext(TruckPaint::TotalStars());
    Show(paint);
}

void PaintButton::Show(TruckPaint* paint) {
    // The body is hidden while there is no truck, and switched only when its state differs.
    if (engine::GameObject* body = m_body.Get(); body && body->activeSelf() != (paint != nullptr))
        body->SetActive(paint != nullptr);
    if (!paint || paint->Paints().empty()) return;
    const int stars = TruckPaint::TotalStars();
    // A negative Shown() falls back to the paint chosen for this star count.
    const int index = paint->Shown() >= 0 ? paint->Shown() : paint->Chosen(stars);
    // The index alone is not enough: new stars can change which paint is locked next.
    if (index == m_shownIndex && stars == m_shownStars) return;
    m_shownIndex = index;
    m_shownStars = stars;
    const TruckPaint::Paint& p = paint->Paints()[static_cast<size_t>(index)];
    if (engine::Image* swatch = m_swatch.Get(); swatch && p.m_material) swatch->SetColor(p.m_material->m_color);
    if (engine::Text* label = m_label.Get()) label->SetText(p.m_name);
    // A negative result means no paint to announce, so the hint is hidden and its text left alone.
    const int locked = paint->NextLocked(stars);
    if (engine::GameObject* needs = m_needs.Get()) needs->SetActive(locked >= 0);
    if (engine::Text* text = m_needsText.Get(); text && locked >= 0) {
        const TruckPaint::Paint& next = paint->Paints()[static_cast<size_t>(locked)];
        text->SetText(NeedText(next.m_name, next.m_stars));
    }
}
