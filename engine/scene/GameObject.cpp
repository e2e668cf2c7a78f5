/*
 * Changes a GameObject's flags, components and scene, and reports what the Runtime must react to.
 * Activity is not cached but found by walking up the transform parents, so the old value is
 * captured before a change and passed along. Scene membership is read from the root.
 */
#include "engine/scene/GameObject.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Runtime::Get().NewObject(name, parent, parent ? parent->gameObject()->scene() : nullptr);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks) {
    Component* raw = c.get();
    raw->m_gameObject = this;
    raw->m_hooks = hooks;
    // Marks late additions to a dying object too, so GetComponent skips them.
    if (m_destroying) raw->m_destroying = true;
    m_components.push_back(std::move(c));
    Runtime::Get().OnComponentAttached(raw);
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (!t->gameObject()->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Must be read before the flag flips, as it can't be recovered afterwards.
    bool was = activeInHierarchy();
    m_activeSelf = active;
    Runtime::Get().OnActiveChanged(this, was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    Runtime::Get().OnActiveChanged(this, wasActiveInHierarchy);
}

Scene* GameObject::scene() const { return m_transform->root()->gameObject()->m_scene; }

int GameObject::RootSiblingIndex() const { return Runtime::Get().RootIndexOf(this); }

void Destroy(Object* object) {
    if (object) Runtime::Get().QueueDestroy(object, Time::timeAsDouble());
}

void Destroy(Object* object, float delaySeconds) {
    // Negative delays count as zero: at game time 10, a delay of -2 gives 10 and 1.5 gives 11.5.
    if (object) Runtime::Get().QueueDestroy(object, Time::timeAsDouble() + std::max(0.0f, delaySeconds));
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    root->m_scene = Runtime::Get().DontDestroyScene();
}

} // namespace engine
