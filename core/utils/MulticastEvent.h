#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "core/utils/Delegate.h"

namespace VTCore::Utils {

/// An ordered multicast list of comparable handlers, kept as an immutable list that every
/// change replaces with an atomic compare-and-swap. An empty list is held as absent.
///
/// Invoke works on the list it read when it started: a handler that subscribes or unsubscribes
/// (itself included) during an invoke takes effect from the next one. Nothing is caught: a
/// handler that throws stops the invoke, and the handlers after it are not called.
template <class... Args>
class MulticastEvent {
public:
    using Handler = Delegate<Args...>;
    using List = std::vector<Handler>;

    /// Appends the handler (the same handler twice runs twice per invoke).
    void Subscribe(const Handler& handler) {
        if (!handler) return;
        Change([&](const List* old, bool&) {
            auto next = std::make_shared<List>(old ? *old : List{});
            next->push_back(handler);
            return std::shared_ptr<const List>(std::move(next));
        });
    }

    /// Removes the last entry equal to the handler; does nothing when there is none.
    void Unsubscribe(const Handler& handler) {
        Change([&](const List* old, bool& unchanged) -> std::shared_ptr<const List> {
            unchanged = true;
            if (!old) return nullptr;
            for (size_t i = old->size(); i-- > 0;) {
                if (!((*old)[i] == handler)) continue;
                unchanged = false;
                if (old->size() == 1) return nullptr;
                auto next = std::make_shared<List>(*old);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                return next;
            }
            return nullptr;
        });
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = m_list.load();
        if (!list) return;
        for (const Handler& h : *list) h(args...);
    }

    /// Number of handlers now subscribed.
    size_t Count() const {
        auto list = m_list.load();
        return list ? list->size() : 0;
    }
    bool Empty() const { return Count() == 0; }
    /// Drops every handler (test support: the lists are static and outlive a test).
    void Clear() { m_list.store(nullptr); }

private:
    // Builds the replacement from the list read and installs it only if nobody changed the list
    // meanwhile; otherwise starts again from the list now installed.
    template <class Build>
    void Change(Build build) {
        std::shared_ptr<const List> expected = m_list.load();
        for (;;) {
            bool unchanged = false;
            std::shared_ptr<const List> next = build(expected.get(), unchanged);
            if (unchanged) return;
            if (m_list.compare_exchange_weak(expected, next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> m_list;
};

} // namespace VTCore::Utils
