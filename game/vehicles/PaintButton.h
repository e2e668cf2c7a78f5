#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class TruckPaint;

/// The start screen's paint button: shows the truck's paint and decal and, on a press (bound by
/// content), moves to the next paint the stars earned unlock; past the last paint it starts the
/// paints again and moves the decal on (none, then each unlocked decal), so every paint meets
/// every decal. Under it the next locked paint or decal says how many stars it needs. Hidden
/// while there is no truck to paint (a train level).
class PaintButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PaintButton>& t);

    void Start() override;
    void Update() override;
    void OnPress();

    /// "RED AT 10 STARS".
    static std::string NeedText(const std::string& name, int stars);
    /// "CHERRY", or "CHERRY + FLAMES" with a decal.
    static std::string LookText(const std::string& paint, const std::string& decal);

private:
    TruckPaint* Truck() const;
    void Show(TruckPaint* paint);

    engine::Ref<engine::Image> m_swatch;
    engine::Ref<engine::Text> m_label;
    engine::Ref<engine::GameObject> m_needs;
    engine::Ref<engine::Text> m_needsText;
    engine::Ref<engine::GameObject> m_body; // what is hidden without a truck
    engine::Ref<TruckPaint> m_truck;        // the one shown
    int m_shownIndex = -2;
    int m_shownDecal = -2;
    int m_shownStars = -1;
};
