#pragma once
#include <string>
#include <vector>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/ui/Screen.h"

namespace engine {
class Canvas;
}

namespace UI {

/// The stack of full-screen UI screens on one root canvas. Screens are created from templates
/// under the canvas; a screen pushed over another leaves it on the stack switched off; a
/// replaced or popped screen is switched off and destroyed in the same swap.
class ScreenManager : public VTCore::Utils::MonoSingleton<ScreenManager> {
public:
    void SetRootCanvas(engine::Canvas* canvas);
    engine::Canvas* GetCanvas() const;

    /// `screenName` is a resource path of a screen template. Both return the new screen (null
    /// when the path names no screen template).
    Screen* PushScreen(const std::string& screenName, bool pushBehind = false);
    Screen* PushScreen(const engine::Prefab& screen, bool pushBehind = false);
    /// Replaces the top screen; needs a screen on the stack (with none it pushes).
    Screen* ReplaceScreen(const std::string& screenName, bool pushBehind = false);
    Screen* ReplaceScreen(const engine::Prefab& screen, bool pushBehind = false);
    /// Removes the top screen (does nothing on an empty stack).
    void PopScreen();

    Screen* GetCurrentScreen() const;
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    /// Bottom first; entries may read absent once their objects are gone.
    const std::vector<engine::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }

private:
    Screen* CreateScreen(const engine::Prefab& screen);
    void DoScreenSwap(Screen* prevScreen, Screen* newScreen);

    engine::Ref<engine::Canvas> m_canvas;
    std::vector<engine::Ref<Screen>> m_screenStack;
    std::vector<engine::Ref<Screen>> m_screensToDestory;
};

} // namespace UI
