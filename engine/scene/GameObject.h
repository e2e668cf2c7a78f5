#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

/// A scene object: name, activation, layer, tag, a Transform and components. Owned by the
/// Runtime; user code keeps raw pointers only within a frame and Ref<> across frames.
class GameObject : public Object {
public:
    /// Creates an object in the active scene (or under parent, joining the parent's scene).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(const std::string& n) { m_name = n; }
    Transform* transform() const { return m_transform; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c), HookMaskOf<T>());
        return raw;
    }
    /// Attaches a component made elsewhere (the content loader); hooks are its HookMaskOf bits.
    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t hooks);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = m_transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& tag() const { return m_tag; }
    void SetTag(const std::string& tag) { m_tag = tag; }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }

    Scene* scene() const;
    bool IsDestroying() const { return m_destroying; }
    /// Set for objects that a single-instance lookup created on demand.
    bool isTemporary = false;

    /// Index among the root objects of its scene (for root transforms).
    int RootSiblingIndex() const;

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    friend void DontDestroyOnLoad(GameObject* go);
    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : m_transform->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void OnParentChanged(bool wasActiveInHierarchy);

    std::string m_name;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    Scene* m_scene = nullptr; // meaningful for roots; children report their root's scene
    bool m_activeSelf = true;
    bool m_destroying = false;
    int m_layer = 0;
    std::string m_tag = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

/// Queues an object (GameObject or Component) for destruction at the end of the frame.
void Destroy(Object* object);
/// Queues destruction after a delay in game seconds.
void Destroy(Object* object, float delaySeconds);
/// Moves the object's root into the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* go);

} // namespace engine
