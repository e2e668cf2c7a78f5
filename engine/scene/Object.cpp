/*
 * Gives each Object a slot in one process-wide table, so a Handle can be checked without touching
 * the object it names. Construction takes a slot, destruction empties it and raises its
 * generation, and Resolve compares generations.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Table& T() {
    static Table t;
    return t;
}
} // namespace

Object::Object() {
    Table& t = T();
    uint32_t index;
    // A reused slot already had its generation raised when its last object died.
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    m_handle = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = T();
    Slot& s = t.slots[m_handle.index];
    s.object = nullptr;
    // With slot 3 at generation 7, handle {3, 7} stops matching once this makes it 8, even after
    // reuse.
    if (++s.generation == 0) s.generation = 1; // wrap past the null generation
    t.freeList.push_back(m_handle.index);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    if (!h) return nullptr;
    Table& t = T();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return T().live; }

} // namespace engine
