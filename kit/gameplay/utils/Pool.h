#pragma once
#include <deque>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace VTGameplay {

/// Copies of a template component kept for reuse. Idle copies are inactive children of the
/// default parent, handed out oldest first; a dynamic pool makes another copy when none is idle,
/// a fixed one returns null. Copies carry the template's object name (no copy suffix).
///
/// The engine owns the copies; the pool holds them weakly, so a copy destroyed elsewhere simply
/// leaves the pool. Elements handed out are the caller's until ReturnElement.
class Pool {
public:
    /// `prefab` is a component of a template root (or of a live object) to copy; `initialSize`
    /// copies are made at once.
    Pool(bool dynamicSize, engine::Component* prefab, int initialSize, engine::Transform* defaultParent);

    template <class T>
    T* GetElement() {
        return dynamic_cast<T*>(Take(nullptr, true));
    }
    /// A null `parent` means the default parent.
    template <class T>
    T* GetElement(engine::Transform* parent, bool worldPositionStays = true) {
        return dynamic_cast<T*>(Take(parent, worldPositionStays));
    }
    void ReturnElement(engine::Component* element);
    /// Destroys every idle element (elements in use are not touched).
    void Clear();

    size_t IdleCount() const;

private:
    engine::Component* Take(engine::Transform* parent, bool worldPositionStays);
    engine::Component* MakeCopy();

    std::deque<engine::Ref<engine::Component>> m_elements;
    engine::Ref<engine::Component> m_prefab;
    bool m_dynamicSize = false;
    engine::Ref<engine::Transform> m_defaultParent;
};

} // namespace VTGameplay
