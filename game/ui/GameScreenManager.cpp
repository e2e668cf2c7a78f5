/*
 * Turns screen ids into template paths and passes each push, replace or pop on to the shared
 * screen manager. The trace hook is told before the operation runs, and it is kept in the current
 * run context, so separate runs do not share it.
 */
#include "game/ui/GameScreenManager.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/RunContext.h"
#include "game/ui/ScreenManager.h"

// The order must follow ScreenID, whose values are used as indexes here.
const std::array<std::string, 7> GameScreenManager::ScreenNames = {
    "NONE",
    "Prefabs/battle screens/Screens/StartScreen",
    "Prefabs/Screens/GameScreen",
    "Prefabs/battle screens/Screens/LevelCompleteScreen",
    "Prefabs/Screens/GameOverScreenn",
    "Prefabs/Screens/LevelSelectScreen",
    "Prefabs/battle screens/Screens/EmptyTruckScreen",
};

namespace {
// This run's hook.
struct TraceSlot {
    GameScreenManager::TraceHook hook;
};
GameScreenManager::TraceHook& Hook() { return engine::RunContext::Current().Get<TraceSlot>().hook; }
void Trace(const char* op, const std::string& name) {
    // An empty std::function throws when called, so no hook means no call.
    if (auto& h = Hook()) h(op, name);
}
} // namespace

void GameScreenManager::SetTraceHook(TraceHook hook) { Hook() = std::move(hook); }

const std::string& GameScreenManager::GetScreenName(ScreenID screen) {
    auto i = static_cast<size_t>(screen);
    // An id outside the table falls back to entry 0, "NONE"; a negative one becomes a huge size_t
    // and is caught by the same test.
    return ScreenNames[i < ScreenNames.size() ? i : 0];
}

UI::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    const std::string& name = GetScreenName(screen);
    Trace("push", name);
    return UI::ScreenManager::Instance()->PushScreen(name, pushBehind);
}

UI::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    const std::string& name = GetScreenName(screen);
    engine::Debug::Log("screenName = " + name);
    Trace("replace", name);
    return UI::ScreenManager::Instance()->ReplaceScreen(name, pushBehind);
}

void GameScreenManager::PopScreen() {
    Trace("pop", "");
    UI::ScreenManager::Instance()->PopScreen();
}
