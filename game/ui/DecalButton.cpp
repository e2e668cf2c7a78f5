/*
 * Shows the current truck's decal and lets a press move to another. Truck looks the decal
 * component up through the GameManager; Start, Update and OnPress all pass the result to Show,
 * which does the drawing. Show remembers the index and star count it last drew and skips the work
 * when neither has changed.
 */
#include "game/ui/DecalButton.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/ui/PaintButton.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/TruckDecal.h"
#include "game/vehicles/TruckPaint.h"

void DecalButton::Reflect(engine::TypeBuilder<DecalButton>& t) {
    t.Field("m_swatch", &DecalButton::m_swatch)
        .Field("m_label", &DecalButton::m_label)
        .Field("m_needs", &DecalButton::m_needs)
        .Field("m_needsText", &DecalButton::m_needsText)
        .Field("m_body", &DecalButton::m_body)
        .Field("m_noneLabel", &DecalButton::m_noneLabel)
        .Field("m_noneColor", &DecalButton::m_noneColor)
        .Method("OnPress", &DecalButton::OnPress);
}

TruckDecal* DecalButton::Truck() const {
    GameManager* gm = GameManager::Existing();
    TruckController* truck = gm ? gm->GetTruckController() : nullptr;
    return truck ? truck->GetComponentInParent<TruckDecal>() : nullptr;
}

void DecalButton::Start() {
    m_truck = Truck();
    Show(m_truck.Get());
}

// The level's truck may be made after the screen starts; the stars are only counted again when
// it changes, not every frame.
void DecalButton::Update() {
    TruckDecal* truck = Truck();
    // Two empty references also match, so a level without a truck costs no redraw.
    if (engine::Ref<TruckDecal>(truck) == m_truck) return;
    m_truck = truck;
    // Forgets the last drawn index. Otherwise a new truck with the same index and star count as
    // the old one would look already drawn, and its own name and colour would not appear.
    m_shownIndex = -2;
    Show(truck);
}

void DecalButton::OnPress() {
    TruckDecal* decal = Truck();
    if (!decal) return;
    // The star total is passed in, so the choice reflects the stars held at the moment of the
    // press.
    decal->ChooseNext(TruckPaint::TotalStars());
    Show(decal);
}

void DecalButton::Show(TruckDecal* decal) {
    // Switched only when the state differs, and done before the early returns so the body also
    // hides when the truck goes away.
    if (engine::GameObject* body = m_body.Get(); body && body->activeSelf() != (decal != nullptr))
        body->SetActive(decal != nullptr);
    if (!decal) return;
    const int stars = TruckPaint::TotalStars();
    const int index = decal->Shown();
    if (index == m_shownIndex && stars == m_shownStars) return;
    m_shownIndex = index;
    m_shownStars = stars;
    // A negative index or one past the end of the list counts as no decal, so the lookup below
    // stays within the list.
    const bool bare = index < 0 || static_cast<size_t>(index) >= decal->Decals().size();
    const TruckDecal::Decal* shown = bare ? nullptr : &decal->Decals()[static_cast<size_t>(index)];
    if (engine::Image* swatch = m_swatch.Get()) {
        swatch->SetColor(shown ? shown->m_color : m_noneColor);
        swatch->SetShape(shown ? shown->m_icon : engine::Image::Shape::RING);
    }
    if (engine::Text* label = m_label.Get()) label->SetText(shown ? shown->m_name : m_noneLabel);
    const int locked = decal->NextLocked(stars);
    // A negative result means there is no locked decal to announce, and the hint is hidden.
    if (engine::GameObject* needs = m_needs.Get()) needs->SetActive(locked >= 0);
    if (engine::Text* text = m_needsText.Get(); text && locked >= 0) {
        const TruckDecal::Decal& next = decal->Decals()[static_cast<size_t>(locked)];
        text->SetText(PaintButton::NeedText(next.m_name, next.m_stars));
    }
}
