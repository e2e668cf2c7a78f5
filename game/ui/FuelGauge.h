#pragma once
#include "engine/anim/Animator.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

/// Runs the low-fuel animation ("LowFuel") while the truck's fuel is low and settles it
/// ("LowFuelNull") when the fuel is no longer low; an empty tank keeps it settled.
class FuelGauge : public engine::Component {
public:
    static constexpr const char* LOW_FUEL_STATE = "LowFuel";
    static constexpr const char* LOW_FUEL_NULL_STATE = "LowFuelNull";

    static void Reflect(engine::TypeBuilder<FuelGauge>& t);

    void Update() override;

    bool IsAnimating() const { return m_animating; }

private:
    engine::Ref<engine::Animator> m_animator;
    bool m_animating = false;
};
