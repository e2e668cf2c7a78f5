#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct CoroutineRun;

/// A staged sequence written as a C++20 coroutine:
///   Coroutine Deliver() { co_await WaitForSeconds(1.0f); ...; co_await NextFrame(); }
/// Started with Component::StartCoroutine. Awaiting another Coroutine runs it to its end first.
class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        CoroutineRun* run = nullptr;
        Handle parent;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (m_handle) m_handle.destroy();
    }

    Handle handle() const { return m_handle; }

    // Awaiting a nested sequence.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume();

private:
    Handle m_handle;
};

enum class WaitKind { None, Seconds, Frame, Until };

/// State of one started sequence, owned by the Runtime.
struct CoroutineRun {
    Coroutine root;
    Coroutine::Handle leaf; // the innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int frame = 0;
    std::function<bool()> predicate;
    uint64_t id = 0;
    bool stopped = false;
};

/// Resumes on the first frame whose game time has reached now + seconds (checked after Update),
/// and never in the frame it was started.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes on the first frame (after this one) where the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

} // namespace engine
