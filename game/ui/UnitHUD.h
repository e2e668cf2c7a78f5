#pragma once
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

/// An on-screen marker that follows a world object (the truck's fuel ring). This first version
/// keeps its target and name; drawing joins with the HUD.
class UnitHUD : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UnitHUD>& /*t*/) {}

    void Init(engine::Transform* target, const std::string& name, bool isEnabled) {
        m_target = target;
        m_name = name;
        SetEnabled(isEnabled);
    }
    engine::Transform* Target() const { return m_target.Get(); }

private:
    engine::Ref<engine::Transform> m_target;
    std::string m_name;
};
