/*
 * Keeps the table of declared events, turns arguments into JSON and calls the trace hook. Each
 * event joins the table in its constructor; a delivery asks Tracing() first and builds the JSON
 * for Trace() only when a hook is set. The table serves the whole process, while the hook belongs
 * to the current run.
 */
#include "game/flow/GameplayEvents.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace {
// This run's trace hook.
struct TraceSlot {
    GameplayEvents::TraceHook hook;
};
TraceSlot& Slot() { return engine::RunContext::Current().Get<TraceSlot>(); }

// The table of declared events: made on first use, as the events join it while the statics
// of every file are initialised.
std::vector<GameplayEventBase*>& Declared() {
    static std::vector<GameplayEventBase*> events;
    return events;
}
} // namespace

// Starts as an empty object, since a default JSON value is null and an event without arguments
// adds nothing.
GameplayTraceArgs::GameplayTraceArgs() : m_json(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
GameplayTraceArgs::~GameplayTraceArgs() = default;

void AddTraceArg(GameplayTraceArgs& args, const char* name, bool value) { args.Json()[name] = value; }
void AddTraceArg(GameplayTraceArgs& args, const char* name, int value) { args.Json()[name] = value; }
void AddTraceArg(GameplayTraceArgs& args, const char* name, int64_t value) { args.Json()[name] = value; }
void AddTraceArg(GameplayTraceArgs& args, const char* name, float value) { args.Json()[name] = value; }
void AddTraceArg(GameplayTraceArgs& args, const char* name, const std::string& value) { args.Json()[name] = value; }
// The keys are fixed, so a second vector in one event would overwrite the first.
void AddTraceArg(GameplayTraceArgs& args, const char* /*name*/, const glm::vec3& value) {
    args.Json()["x"] = value.x;
    args.Json()["y"] = value.y;
    args.Json()["z"] = value.z;
}
void AddTraceArg(GameplayTraceArgs& args, const char* name, UpgradeType value) {
    args.Json()[name] = UpgradeTypeName(value);
}

// Stores both pointers as they are, so the name and the event must outlive their use through the
// table.
GameplayEventBase::GameplayEventBase(const char* name) : m_name(name) { Declared().push_back(this); }

const std::vector<GameplayEventBase*>& GameplayEventBase::All() { return Declared(); }

bool GameplayEventBase::Tracing() {
    // A run without a slot counts as not tracing.
    const TraceSlot* slot = engine::RunContext::Current().Find<TraceSlot>();
    return slot && slot->hook;
}

void GameplayEventBase::Trace(const GameplayTraceArgs& args) const {
    // Called where it is kept: the app's hook keeps state between calls.
    if (auto& hook = Slot().hook) hook(m_name, args.Json());
}

void GameplayEvents::SetTraceHook(TraceHook hook) { Slot().hook = std::move(hook); }

void GameplayEvents::ResetForTests() {
    for (GameplayEventBase* e : GameplayEventBase::All()) e->Clear();
    Slot().hook = nullptr;
}
