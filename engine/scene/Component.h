#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Coroutine;

/// Per-frame hooks that are scheduled only for components that override them.
enum HookBits : uint32_t {
    HOOK_UPDATE = 1u << 0,
    HOOK_FIXED_UPDATE = 1u << 1,
    HOOK_LATE_UPDATE = 1u << 2,
    HOOK_APP_PAUSE = 1u << 3,
    HOOK_APP_QUIT = 1u << 4,
};
constexpr int SCHEDULED_HOOK_COUNT = 5;

/// Identifies a running staged sequence so that it can be stopped.
struct CoroutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

/// Behaviour attached to a GameObject. The engine calls the virtual hooks at the moments their
/// names say; overrides must be public so the scheduler can see which hooks a type overrides.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True once Destroy was called on this component or its object.
    bool IsDestroying() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Runs the sequence up to its first wait at once; it then advances each frame after Update.
    /// It ends with this component (destroyed) or when its object is deactivated.
    CoroutineId StartCoroutine(Coroutine&& routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    uint32_t HookMask() const { return m_hooks; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* m_gameObject = nullptr;
    uint32_t m_hooks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enabledCalled = false; // OnEnable ran and OnDisable has not since
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    int32_t m_slots[SCHEDULED_HOOK_COUNT] = {-1, -1, -1, -1, -1};
};

/// Which per-frame hooks T (or a class between T and Component) overrides.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= HOOK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= HOOK_FIXED_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= HOOK_LATE_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= HOOK_APP_PAUSE;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) m |= HOOK_APP_QUIT;
    return m;
}

} // namespace engine
