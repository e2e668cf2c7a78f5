/*
 * Answers name, transform and activity queries from the owning GameObject, and passes enable
 * changes and coroutine calls to the Runtime with this component as their owner.
 */
#include "engine/scene/Component.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const {
    // Lets an unattached component still return a reference that outlives the call.
    static const std::string empty;
    return m_gameObject ? m_gameObject->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    // Setting the current value again sends no notification; before attachment only the flag
    // changes.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_gameObject) Runtime::Get().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject && m_gameObject->activeInHierarchy(); }

bool Component::IsDestroying() const { return m_destroying; }

CoroutineId Component::StartCoroutine(Coroutine&& routine) {
    return Runtime::Get().StartCoroutine(this, std::move(routine));
}
void Component::StopCoroutine(CoroutineId id) { Runtime::Get().StopCoroutine(this, id); }
void Component::StopAllCoroutines() { Runtime::Get().StopCoroutines(this); }

} // namespace engine
