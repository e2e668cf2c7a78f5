/*
 * Shows the current truck's paint and decal and steps through the unlocked ones on a press. Update
 * looks the truck up each frame but redraws only when it has changed, while OnPress changes the
 * choice and redraws itself. Both go through Show, which remembers the last paint, decal and star
 * count to skip needless work.
 */
#include "game/vehicles/PaintButton.h"

#include <string>
#include <vector>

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

std::string PaintButton::NeedText(const std::string& name, int stars) {
    return name + " AT " + std::to_string(stars) + (stars == 1 ? " STAR" : " STARS");
}

std::string PaintButton::LookText(const std::string& paint, const std::string& decal) {
    return decal.empty() ? paint : paint + " + " + decal;
}

TruckPaint* PaintButton::Truck() const {
    // Each link may be absent, for instance before the level has made its truck, and a null result
    // means there is nothing to paint.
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
    // No real index equals -2, so Show cannot return early when the new truck happens to wear the
    // same paint, decal and star count as the old one.
    m_shownIndex = -2;
    Show(truck);
}

void PaintButton::OnPress() {
    TruckPaint* paint = Truck();
    if (!paint) return;
    const int stars = TruckPaint::TotalStars();
    const std::vector<int> open = TruckPaint::Unlocked(paint->Thresholds(), stars);
    const int next = paint->ChooseNext(stars);
    // Past the last paint the decal moves on: every paint meets every decal.
    if (!open.empty() && next == open.front()) paint->Decal().ChooseNext(stars);
    Show(paint);
}

void PaintButton::Show(TruckPaint* paint) {
    // Done before the early returns below, so that a missing truck still hides the body.
    if (engine::GameObject* body = m_body.Get(); body && body->activeSelf() != (paint != nullptr))
        body->SetActive(paint != nullptr);
    if (!paint || paint->Paints().empty()) return;
    const int stars = TruckPaint::TotalStars();
    // A negative Shown() means no paint is on display yet, so the chosen one for this star count
    // stands in.
    const int index = paint->Shown() >= 0 ? paint->Shown() : paint->Chosen(stars);
    const TruckDecal& decal = paint->Decal();
    // The star count belongs in this test because the text about the next unlock depends on it
    // even when the look is unchanged.
    if (index == m_shownIndex && decal.Shown() == m_shownDecal && stars == m_shownStars) return;
    m_shownIndex = index;
    m_shownDecal = decal.Shown();
    m_shownStars = stars;
    const TruckPaint::Paint& p = paint->Paints()[static_cast<size_t>(index)];
    if (engine::Image* swatch = m_swatch.Get(); swatch && p.m_material) swatch->SetColor(p.m_material->m_color);
    // An index outside the decal list counts as no decal, which also guards the lookup below.
    const bool bare = decal.Shown() < 0 || static_cast<size_t>(decal.Shown()) >= decal.Decals().size();
    if (engine::Text* label = m_label.Get())
        label->SetText(LookText(p.m_name, bare ? "" : decal.Decals()[static_cast<size_t>(decal.Shown())].m_name));
    // The nearer of the next locked paint and the next locked decal.
    const int lockedPaint = paint->NextLocked(stars);
    const int lockedDecal = decal.NextLocked(stars);
    const TruckPaint::Paint* nextPaint =
        lockedPaint >= 0 ? &paint->Paints()[static_cast<size_t>(lockedPaint)] : nullptr;
    const TruckDecal::Decal* nextDecal = lockedDecal >= 0 ? &decal.Decals()[static_cast<size_t>(lockedDecal)] : nullptr;
    // On a tie the paint is named: paint and decal both at 10 stars show the paint, while a decal
    // at 8 comes first.
    const bool decalFirst = nextDecal && (!nextPaint || nextDecal->m_stars < nextPaint->m_stars);
    if (engine::GameObject* needs = m_needs.Get()) needs->SetActive(nextPaint || nextDecal);
    if (engine::Text* text = m_needsText.Get(); text && (nextPaint || nextDecal))
        text->SetText(decalFirst ? NeedText(nextDecal->m_name, nextDecal->m_stars)
                                 : NeedText(nextPaint->m_name, nextPaint->m_stars));
}
