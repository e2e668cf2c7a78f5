#pragma once
#include "core/BaseBehaviour.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace VTCore::Interface {

/// Scene set-up of the core UI service: the canvas under which the core's pop-ups are created.
class CoreUIInterface : public BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<CoreUIInterface>& t) { t.Field("m_canvas", &CoreUIInterface::m_canvas); }

    /// The pop-up canvas; when unset, pop-ups go under this component's own object.
    engine::Ref<engine::GameObject> m_canvas;
};

} // namespace VTCore::Interface
