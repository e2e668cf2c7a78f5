#pragma once
#include <array>
#include <functional>
#include <string>

#include "game/ui/Screen.h"

/// The game's screen ids and their template resource paths; the only way the game's code opens
/// screens.
class GameScreenManager {
public:
    GameScreenManager() = delete;

    enum ScreenID {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
        TRUCK_IS_EMPTY = 6,
    };

    /// Resource paths indexed by ScreenID.
    static const std::array<std::string, 7> ScreenNames;

    static UI::Screen* PushScreen(ScreenID screen, bool pushBehind = false);
    /// Logs "screenName = <path>" first.
    static UI::Screen* ReplaceScreen(ScreenID screen, bool pushBehind = false);
    static void PopScreen();

    /// Observer of every screen operation (tooling: the run trace): "push", "replace" or "pop",
    /// with the resource path (empty for a pop). An empty function removes it.
    using TraceHook = std::function<void(const char* operation, const std::string& screenName)>;
    static void SetTraceHook(TraceHook hook);

private:
    static const std::string& GetScreenName(ScreenID screen);
};
