#pragma once
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class TruckDecal;

/// The start screen's decal button, beside the paint button: shows the truck's decal (its
/// colour and shape in the swatch, its name) and, on a press (bound by content), moves to the
/// next decal the stars earned unlock, then to none; under it the next locked decal says how
/// many stars it needs. Hidden while there is no truck (a train level).
class DecalButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<DecalButton>& t);

    void Start() override;
    void Update() override;
    void OnPress();

private:
    TruckDecal* Truck() const;
    void Show(TruckDecal* decal);

    engine::Ref<engine::Image> m_swatch;
    engine::Ref<engine::Text> m_label;
    engine::Ref<engine::GameObject> m_needs;
    engine::Ref<engine::Text> m_needsText;
    engine::Ref<engine::GameObject> m_body; // what is hidden without a truck
    std::string m_noneLabel = "NO DECAL";
    engine::Color m_noneColor = engine::Color::gray();
    engine::Ref<TruckDecal> m_truck; // the one shown
    int m_shownIndex = -2;
    int m_shownStars = -1;
};
