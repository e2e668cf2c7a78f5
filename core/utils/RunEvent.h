#pragma once
#include <cstddef>

#include "core/utils/Delegate.h"
#include "core/utils/MulticastEvent.h"
#include "engine/runtime/RunContext.h"

namespace VTCore::Utils {

/// A multicast event declared as a static whose handler list belongs to the current run
/// (engine::RunContext): it reads as a static list, and a new run starts with it empty.
///
///     static inline Utils::RunEvent<int> CountChanged;
template <class... Args>
class RunEvent {
public:
    using Handler = Delegate<Args...>;

    RunEvent() = default;
    RunEvent(const RunEvent&) = delete;
    RunEvent& operator=(const RunEvent&) = delete;

    void Subscribe(const Handler& handler) { List().Subscribe(handler); }
    void Unsubscribe(const Handler& handler) { List().Unsubscribe(handler); }
    void Invoke(Args... args) const { List().Invoke(args...); }
    size_t Count() const { return List().Count(); }
    bool Empty() const { return Count() == 0; }
    void Clear() { List().Clear(); }

private:
    MulticastEvent<Args...>& List() const {
        return engine::RunContext::Current().GetFor<MulticastEvent<Args...>>(this);
    }
};

} // namespace VTCore::Utils
