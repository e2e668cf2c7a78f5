#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/ui/Screen.h"

namespace engine {
class Canvas;
class CanvasScaler;
} // namespace engine

namespace UI {

/// The stack of full-screen UI screens on one root canvas. Screens are created from templates
/// as children of the canvas (keeping their local placement); a screen pushed over another
/// leaves it on the stack switched off; a replaced or popped screen is switched off and
/// destroyed in the same swap.
///
/// A resource path or template that yields no screen (missing file, no Screen component on the
/// root) is logged and changes nothing: the stack keeps what it had and the call returns null.
class ScreenManager : public VTCore::Utils::MonoSingleton<ScreenManager> {
public:
    void Init() override {}

    /// Takes the canvas scaler from the canvas's object.
    void SetRootCanvas(engine::Canvas* canvas);
    engine::Canvas* GetCanvas() const;
    /// The scaler's reference resolution ((0, 0) without a scaler).
    glm::vec2 GetCanvasRefResolution() const;
    /// The root canvas's size in canvas units ((0, 0) without a canvas).
    glm::vec2 GetCanvasResolution() const;

    /// `screenName` is a resource path of a screen template. Both return the new screen.
    Screen* PushScreen(const std::string& screenName, bool pushBehind = false);
    Screen* PushScreen(const engine::Prefab& screen, bool pushBehind = false);
    /// Replaces the top screen (on an empty stack this is a push).
    Screen* ReplaceScreen(const std::string& screenName, bool pushBehind = false);
    Screen* ReplaceScreen(const engine::Prefab& screen, bool pushBehind = false);
    /// Keeps the bottom `stackLevel` screens and replaces everything above them by the new one.
    void ReplaceScreenAtStackLevel(const std::string& screenName, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const engine::Prefab& screen, int stackLevel);
    /// ReplaceScreenAtStackLevel with level 0: the new screen is the only one left.
    Screen* ReplaceAllScreens(const std::string& screenName);
    Screen* ReplaceAllScreens(const engine::Prefab& screen);
    /// Removes the top screen; the screen below becomes current and is switched on again.
    /// The last screen is never popped (the player would be left with nothing to press).
    void PopScreen();

    Screen* GetCurrentScreen() const;
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    /// Bottom first; entries read absent once their objects are gone.
    const std::vector<engine::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }

private:
    Screen* CreateScreen(const engine::Prefab& screen);
    void DoScreenSwap(Screen* prevScreen, Screen* newScreen);

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::CanvasScaler> m_canvasScaler;
    std::vector<engine::Ref<Screen>> m_screenStack;
    std::vector<engine::Ref<Screen>> m_screensToDestory;
};

} // namespace UI
