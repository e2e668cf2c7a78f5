#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

/// Weak reference to an engine-owned object. Reads as absent (nullptr / false) once the object
/// has been destroyed, so registries and fields kept across frames never dangle.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_handle(p ? static_cast<const Object*>(p)->GetHandle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = Object::Resolve(m_handle);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_handle == o.m_handle; }
    bool operator==(const T* p) const { return Get() == p; }
    Handle GetHandle() const { return m_handle; }
    void Reset() { m_handle = {}; }

private:
    Handle m_handle;
};

} // namespace engine
