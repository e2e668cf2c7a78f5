#pragma once
#include "engine/scene/GameObject.h"

namespace VTCore::Extensions {

/// The object's own T if it has one, else the nearest T among its parents; null without any.
template <class T>
T* GetComponentInSelfOrFirstParent(const engine::GameObject* go) {
    return go ? go->GetComponentInParent<T>() : nullptr;
}

} // namespace VTCore::Extensions
