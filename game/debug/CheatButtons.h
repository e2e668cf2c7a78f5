#pragma once
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

/// Developer panel: one button shows or hides a row of six buttons, each of which jumps straight
/// to a named level scene through the game manager, leaving the saved level number alone (the
/// next restart goes back to the saved level). Its operations are bound to the buttons in
/// content; no code calls them.
///
/// The panel is for developers only: it hides itself unless the developer switch is on (the
/// app's --debug-panel flag).
class CheatButtons : public VTCore::BaseBehaviour {
public:
    static constexpr int BUTTON_COUNT = 6;

    static void Reflect(engine::TypeBuilder<CheatButtons>& t);

    /// Whether panels show at all; set once by the app before content loads.
    static void SetDeveloperPanelEnabled(bool enabled) { s_developerPanelEnabled = enabled; }
    static bool DeveloperPanelEnabled() { return s_developerPanelEnabled; }

    void Awake() override;

    void ToggleButtons();
    void Cheat1() { Cheat(0); }
    void Cheat2() { Cheat(1); }
    void Cheat3() { Cheat(2); }
    void Cheat4() { Cheat(3); }
    void Cheat5() { Cheat(4); }
    void Cheat6() { Cheat(5); }

private:
    /// Loads entry `index` of the scene list; a button without an entry (or with an empty one)
    /// only logs that it has none.
    void Cheat(int index);

    engine::Ref<engine::GameObject> m_cheatButtons;
    std::vector<std::string> m_cheatButtonScenes;
    static inline bool s_developerPanelEnabled = false;
};
