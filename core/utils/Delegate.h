#pragma once
#include <array>
#include <cstring>
#include <type_traits>

namespace VTCore::Utils {

/// A comparable handler: a receiving object plus one of its member functions (or a plain
/// function). Two delegates are equal when they name the same object and the same method, so
/// an unsubscribe made with a freshly built delegate finds the one that was subscribed.
///
/// The delegate does not own its object; whoever subscribes it must unsubscribe it before the
/// object goes away.
template <class... Args>
class Delegate {
public:
    Delegate() = default;

    template <class T>
    Delegate(T* object, void (T::*method)(Args...)) : m_object(object), m_thunk(&InvokeMember<T>) {
        static_assert(sizeof(method) <= STORAGE_SIZE, "member function pointer does not fit");
        std::memcpy(m_method.data(), &method, sizeof(method));
    }

    // NOLINTNEXTLINE(google-explicit-constructor): a plain function reads naturally as a handler
    Delegate(void (*function)(Args...)) : m_thunk(&InvokeFunction) {
        static_assert(sizeof(function) <= STORAGE_SIZE, "function pointer does not fit");
        std::memcpy(m_method.data(), &function, sizeof(function));
    }

    void operator()(Args... args) const {
        if (m_thunk) m_thunk(m_object, m_method, args...);
    }

    explicit operator bool() const { return m_thunk != nullptr; }
    /// The receiving object (null for a plain function).
    void* Target() const { return m_object; }

    bool operator==(const Delegate& other) const {
        return m_object == other.m_object && m_thunk == other.m_thunk && m_method == other.m_method;
    }

private:
    // Large enough for a member function pointer of a class with multiple bases (Itanium ABI: 16).
    static constexpr size_t STORAGE_SIZE = 2 * sizeof(void*);
    using Storage = std::array<unsigned char, STORAGE_SIZE>;
    using Thunk = void (*)(void*, const Storage&, Args...);

    template <class T>
    static void InvokeMember(void* object, const Storage& bytes, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, bytes.data(), sizeof(method));
        (static_cast<T*>(object)->*method)(args...);
    }
    static void InvokeFunction(void*, const Storage& bytes, Args... args) {
        void (*function)(Args...);
        std::memcpy(&function, bytes.data(), sizeof(function));
        function(args...);
    }

    void* m_object = nullptr;
    Thunk m_thunk = nullptr;
    Storage m_method{};
};

} // namespace VTCore::Utils
