/*
 * Clones, names and places a tree while activation is suspended, and wakes it only after that. The
 * public overloads differ in where the original comes from and whether a pose is passed, and all
 * meet in Copy. The cloner belongs to Copy's caller, so InstantiateComponent can ask it afterwards
 * which copied component matches the one it was given.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/ObjectCloner.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {
/// Builds the copy with activation held back, so Awake sees every field and reference set.
GameObject* Copy(GameObject* original, const glm::vec3* position, const glm::quat* rotation, Transform* parent,
                 ObjectCloner& cloner) {
    if (!original) return nullptr;
    Runtime& rt = Runtime::Get();
    bool rootActive = original->activeSelf();
    // A template's stored root is inactive whatever its content says, so the flag comes from the
    // asset.
    if (const TemplateAsset* t = TemplateAsset::OfRoot(original)) rootActive = t->rootActive();
    // Instantiate during another build (a document being loaded): that build activates.
    const bool activateNow = !rt.activationSuspended();
    GameObject* copy = nullptr;
    // activateNow has to be read before this call, as afterwards activation is suspended in either
    // case.
    rt.SuspendActivation();
    try {
        copy = cloner.Clone(original, parent, rootActive);
        copy->SetName(original->name() + "(Clone)");
        // Applied after Clone, so they replace the pose it gave; a null pointer leaves that part
        // alone.
        if (position) copy->transform()->SetPosition(*position);
        if (rotation) copy->transform()->SetRotation(*rotation);
    } catch (...) {
        // The suspension must end on the failing path too, or later copies would take themselves
        // for part of an outer build and stay unactivated.
        rt.ResumeActivation();
        throw;
    }
    rt.ResumeActivation();
    if (activateNow) rt.ActivateTree(copy);
    return copy;
}
} // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    ObjectCloner cloner;
    return Copy(prefab.gameObject(), nullptr, nullptr, parent, cloner);
}

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    ObjectCloner cloner;
    return Copy(prefab.gameObject(), &position, &rotation, parent, cloner);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    ObjectCloner cloner;
    return Copy(original, nullptr, nullptr, parent, cloner);
}

GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    ObjectCloner cloner;
    return Copy(original, &position, &rotation, parent, cloner);
}

namespace detail {
Component* InstantiateComponent(Component* component, const glm::vec3* position, const glm::quat* rotation,
                                Transform* parent) {
    if (!component || !component->gameObject()) return nullptr;
    ObjectCloner cloner;
    if (!Copy(component->gameObject(), position, rotation, parent, cloner)) return nullptr;
    // Works only after Copy, which fills the cloner's map; Map returns its argument when it has no
    // entry for it.
    Object* copy = cloner.Map(component);
    // An unregistered component type is left out of copies: there is no copy to return.
    return copy == component ? nullptr : static_cast<Component*>(copy);
}
} // namespace detail

} // namespace engine
