#pragma once
#include <limits>
#include <string>

#include <glm/vec2.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// An on-screen marker that follows a world object: the truck's fuel ring. After every update it
/// projects its target through the game manager's view camera and sits over it while the truck
/// drives (parked at m_offscreenPos otherwise, or when the target is behind the camera), and
/// fills its ring with the truck's fuel fraction.
///
/// The marker's anchored position is measured from the centre of its parent, which the content
/// stretches over the whole canvas (the game manager's marker parent).
class UnitHUD : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UnitHUD>& t);

    void Start() override;
    void LateUpdate() override;

    /// Label and name = `name`, target = `target`; the marker's object is switched on or off.
    void Init(engine::Transform* target, const std::string& name, bool isEnabled);
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_name; }

    engine::Transform* Target() const { return m_target.Get(); }
    glm::vec2 OffscreenPos() const { return m_offscreenPos; }

protected:
    /// The per-frame placement (a derived marker may place itself otherwise).
    virtual void UpdatePosition();

    engine::Ref<engine::Transform> m_target;
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Image> m_fillCircle;
    engine::Ref<engine::Canvas> m_canvas;
    std::string m_name;
    glm::vec2 m_offscreenPos{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
};
