/*
 * Links nested coroutines and records what a run waits for. An await that has a run makes leaf the
 * coroutine to resume next, and the wait types also store their kind, condition and frame.
 */
#include "engine/runtime/Coroutine.h"

#include "engine/runtime/Time.h"

namespace engine {

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // leaf moves back to the parent because this child has finished and must not be resumed
        // again.
        if (p.run) p.run->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Coroutine::await_suspend(Handle awaiting) {
    promise_type& child = m_handle.promise();
    child.parent = awaiting;
    child.run = awaiting.promise().run;
    if (child.run) child.run->leaf = m_handle;
    return m_handle;
}

void Coroutine::await_resume() {
    // Passes an exception from the nested sequence on to the one awaiting it.
    if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    CoroutineRun* run = h.promise().run;
    if (!run) return;
    run->leaf = h;
    run->wait = WaitKind::Seconds;
    run->until = Time::timeAsDouble() + static_cast<double>(seconds);
    run->frame = Time::frameCount();
}

void NextFrame::await_suspend(Coroutine::Handle h) const {
    CoroutineRun* run = h.promise().run;
    if (!run) return;
    run->leaf = h;
    run->wait = WaitKind::Frame;
    run->frame = Time::frameCount();
}

void WaitUntil::await_suspend(Coroutine::Handle h) {
    CoroutineRun* run = h.promise().run;
    if (!run) return;
    run->leaf = h;
    run->wait = WaitKind::Until;
    run->predicate = std::move(predicate);
    run->frame = Time::frameCount();
}

} // namespace engine
