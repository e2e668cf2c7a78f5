/*
 * Cycles copies of a prefab through a queue of weak references to idle elements. Take removes from
 * the front and activates, ReturnElement deactivates and appends at the back, and both the
 * constructor and a dynamic Take create through MakeCopy.
 */
#include "kit/gameplay/utils/Pool.h"

#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"

namespace VTGameplay {

Pool::Pool(bool dynamicSize, engine::Component* prefab, int initialSize, engine::Transform* defaultParent)
    : m_prefab(prefab), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        engine::Component* copy = MakeCopy();
        // If one copy cannot be made, filling stops and the pool starts with fewer elements than
        // asked for.
        if (!copy) break;
        copy->transform()->SetParent(m_defaultParent.Get(), false);
        copy->gameObject()->SetActive(false);
        m_elements.emplace_back(copy);
    }
}

engine::Component* Pool::MakeCopy() {
    engine::Component* prefab = m_prefab.Get();
    if (!prefab) return nullptr;
    engine::Component* copy = engine::Instantiate(prefab, m_defaultParent.Get());
    if (copy) copy->gameObject()->SetName(prefab->gameObject()->name());
    return copy;
}

engine::Component* Pool::Take(engine::Transform* parent, bool worldPositionStays) {
    if (!parent) parent = m_defaultParent.Get();
    engine::Component* element = nullptr;
    // Entries whose object was destroyed are dropped on the way: with a dead entry ahead of A and
    // B, this removes two entries and hands out A.
    while (!element && !m_elements.empty()) {
        element = m_elements.front().Get(); // null when destroyed meanwhile
        m_elements.pop_front();
    }
    if (!element) {
        if (!m_dynamicSize) return nullptr;
        element = MakeCopy();
        if (!element) return nullptr;
    }
    // An idle element is moved while still inactive, so it is already under its new parent when it
    // wakes.
    element->transform()->SetParent(parent, worldPositionStays);
    element->gameObject()->SetActive(true);
    return element;
}

void Pool::ReturnElement(engine::Component* element) {
    if (!element) return;
    // A second entry for the same element would let Take hand it to two callers at once.
    for (const auto& idle : m_elements)
        if (idle.Get() == element) return; // returned twice: keep one entry
    element->transform()->SetParent(m_defaultParent.Get(), true);
    m_elements.emplace_back(element);
    element->gameObject()->SetActive(false);
}

void Pool::Clear() {
    for (const auto& idle : m_elements)
        if (engine::Component* element = idle.Get()) engine::Destroy(element->gameObject());
    m_elements.clear();
}

size_t Pool::IdleCount() const {
    size_t n = 0;
    // Destroyed elements stay queued until Take or Clear removes them, so this can be less than
    // the queue's length.
    for (const auto& idle : m_elements) n += idle.Get() != nullptr;
    return n;
}

} // namespace VTGameplay
