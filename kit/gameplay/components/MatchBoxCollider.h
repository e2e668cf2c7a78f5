#pragma once
#include "core/BaseBehaviour.h"

namespace VTGameplay {

/// An editor helper that fits a box collider to the object's meshes; nothing at run time.
class MatchBoxCollider : public VTCore::BaseBehaviour {};

} // namespace VTGameplay
