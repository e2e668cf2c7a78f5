#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/utils/Delegate.h"
#include "core/utils/MulticastEvent.h"
#include "engine/runtime/RunContext.h"

/// The arguments of one send as the trace shows them: a JSON object, one entry per argument
/// under its declared name (a 3D vector as its components x, y and z).
class GameplayTraceArgs {
public:
    GameplayTraceArgs();
    ~GameplayTraceArgs();
    GameplayTraceArgs(const GameplayTraceArgs&) = delete;
    GameplayTraceArgs& operator=(const GameplayTraceArgs&) = delete;
    nlohmann::json& Json() { return *m_json; }
    const nlohmann::json& Json() const { return *m_json; }

private:
    std::unique_ptr<nlohmann::json> m_json;
};
void AddTraceArg(GameplayTraceArgs& args, const char* name, bool value);
void AddTraceArg(GameplayTraceArgs& args, const char* name, int value);
void AddTraceArg(GameplayTraceArgs& args, const char* name, int64_t value);
void AddTraceArg(GameplayTraceArgs& args, const char* name, float value);
void AddTraceArg(GameplayTraceArgs& args, const char* name, const std::string& value);
void AddTraceArg(GameplayTraceArgs& args, const char* name, const glm::vec3& value);

/// What every gameplay event shares: its name, the table of declared events (each joins it
/// when declared), the trace and the queue of the fixed step.
class GameplayEventBase {
public:
    GameplayEventBase(const GameplayEventBase&) = delete;
    GameplayEventBase& operator=(const GameplayEventBase&) = delete;

    const char* Name() const { return m_name; }
    /// Drops this run's handlers of the event.
    virtual void Clear() = 0;
    /// Every declared event, in declaration order.
    static const std::vector<GameplayEventBase*>& All();

protected:
    explicit GameplayEventBase(const char* name);
    ~GameplayEventBase() = default;
    /// A send during a fixed step waits for the step's delivery point (Runtime::Tick), as
    /// contacts are reported after a physics step; any other send, and one made by a handler
    /// at the delivery point, is delivered at once.
    static bool WaitsForDelivery() {
        const engine::RunContext& c = engine::RunContext::Current();
        return c.time.inFixed && !c.delivering();
    }
    static bool Tracing();
    void Trace(const GameplayTraceArgs& args) const;

private:
    const char* m_name;
};

/// One gameplay event with its handler list, which belongs to the current run. Declaring it
/// (a static of GameplayEvents with its name and its arguments' names) is all it takes:
///
///     static inline GameplayEvent<int> CoinsCounted{"CoinsCounted", "coins"};
///
/// Handlers are comparable delegates (object and member function): an unsubscribe removes
/// exactly the last entry equal to what was subscribed.
template <class... Args>
class GameplayEvent final : public GameplayEventBase {
public:
    using Handler = VTCore::Utils::Delegate<Args...>;
    using List = VTCore::Utils::MulticastEvent<Args...>;

    template <class... Names>
    explicit GameplayEvent(const char* name, Names... argNames) : GameplayEventBase(name), m_argNames{argNames...} {
        static_assert(sizeof...(Names) == sizeof...(Args), "one name per argument");
    }

    void Subscribe(const Handler& handler) { Handlers().Subscribe(handler); }
    void Unsubscribe(const Handler& handler) { Handlers().Unsubscribe(handler); }
    size_t Count() const { return Handlers().Count(); }
    bool Empty() const { return Count() == 0; }
    void Clear() override { Handlers().Clear(); }

    /// Traces the event and calls its handlers in subscription order, now or, during a fixed
    /// step, at the step's delivery point.
    void Send(Args... args) const {
        if (WaitsForDelivery()) {
            engine::RunContext::Current().Queue([this, args...] { Deliver(args...); });
            return;
        }
        Deliver(args...);
    }

private:
    void Deliver(Args... args) const {
        if (Tracing()) {
            GameplayTraceArgs traced;
            [[maybe_unused]] size_t i = 0;
            (AddTraceArg(traced, m_argNames[i++], args), ...);
            Trace(traced);
        }
        Handlers().Invoke(args...);
    }
    List& Handlers() const { return engine::RunContext::Current().GetFor<List>(this); }

    std::array<const char*, sizeof...(Args)> m_argNames;
};
