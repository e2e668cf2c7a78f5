#pragma once
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/Prefab.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Copies of templates and of live objects. The copy gets every registered field of every
// component, the transforms, names, layers, tags and activation of the whole tree; references
// that pointed inside the copied tree point inside the copy, others keep their target. The copy
// joins the parent's scene, or the active scene without a parent, and its components run Awake
// (and OnEnable, when active) before Instantiate returns. The root is named "<name>(Clone)".
// A template copy keeps the template's own position, rotation and scale (local to the parent).
// Returns null for an empty Prefab or a null original. Throws ContentError when a template
// turns out malformed on first use.

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

namespace detail {
/// Copies original's object tree and returns the copy of `component` (a component in it).
Component* InstantiateComponent(Component* component, const glm::vec3* position, const glm::quat* rotation,
                                Transform* parent);
} // namespace detail

/// Copies the object of a component (a template root's component, say) and returns the copy's
/// corresponding component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* original, Transform* parent = nullptr) {
    return static_cast<T*>(detail::InstantiateComponent(original, nullptr, nullptr, parent));
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* original, const glm::vec3& position,
                                                        const glm::quat& rotation, Transform* parent = nullptr) {
    return static_cast<T*>(detail::InstantiateComponent(original, &position, &rotation, parent));
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const Ref<T>& original, Transform* parent = nullptr) {
    return Instantiate(original.Get(), parent);
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const Ref<T>& original, const glm::vec3& position,
                                                        const glm::quat& rotation, Transform* parent = nullptr) {
    return Instantiate(original.Get(), position, rotation, parent);
}
/// A template copy's component of type T (null when its root has none).
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    GameObject* go = Instantiate(prefab, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

} // namespace engine
