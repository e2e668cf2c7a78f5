#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// A pickup waiting beside the track. Its boarding joins with the pickups; the level flow only
/// passes it to the manager.
class Pickup : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Pickup>& /*t*/) {}
};
