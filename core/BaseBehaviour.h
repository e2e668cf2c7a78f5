#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/runtime/Coroutine.h"

namespace VTCore {

/// The core's component base; every core and kit component derives from it.
class BaseBehaviour : public engine::Component {};

} // namespace VTCore
