#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

/// The gameplay screen's fuel bar: its inner part is scaled horizontally by the fuel fraction
/// (about the inner part's pivot, which the template puts at its left end).
class FuelBar : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<FuelBar>& t);

    /// Sets the inner part's local x scale to `fullness`, keeping y and z.
    void Show(float fullness);

private:
    engine::Ref<engine::RectTransform> m_inner;
};
