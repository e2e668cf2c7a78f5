#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// Index plus generation into the engine's object table. Zero generation is the null handle.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return generation != 0; }
};

/// Base of everything the engine owns and hands out weak references to (objects and components).
/// Registers itself in a slot table on construction; the slot is retired on destruction, so a
/// stale Handle resolves to nothing.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return m_handle; }
    /// The live object a handle names, or nullptr once it was destroyed.
    static Object* Resolve(Handle h);
    /// Number of live objects (for leak checks in tests and benchmarks).
    static size_t LiveCount();

private:
    Handle m_handle;
};

} // namespace engine
