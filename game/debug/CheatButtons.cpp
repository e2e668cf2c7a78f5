/*
 * Shows or hides a developer panel and sends its buttons to level scenes. Awake reads the static
 * switch once, so it must be set before the panel awakes. Content binds to the names given in
 * Reflect, and the six cheat methods all end in Cheat with a zero-based index.
 */
#include "game/debug/CheatButtons.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Log.h"
#include "game/session/GameManager.h"

void CheatButtons::Reflect(engine::TypeBuilder<CheatButtons>& t) {
    t.Field("m_cheatButtons", &CheatButtons::m_cheatButtons)
        .Field("m_cheatButtonScenes", &CheatButtons::m_cheatButtonScenes)
        .Method("ToggleButtons", &CheatButtons::ToggleButtons)
        .Method("Cheat1", &CheatButtons::Cheat1)
        .Method("Cheat2", &CheatButtons::Cheat2)
        .Method("Cheat3", &CheatButtons::Cheat3)
        .Method("Cheat4", &CheatButtons::Cheat4)
        .Method("Cheat5", &CheatButtons::Cheat5)
        .Method("Cheat6", &CheatButtons::Cheat6);
}

void CheatButtons::Awake() {
    if (!s_developerPanelEnabled) gameObject()->SetActive(false);
}

void CheatButtons::ToggleButtons() {
    if (engine::GameObject* panel = m_cheatButtons.Get()) panel->SetActive(!panel->activeSelf());
}

void CheatButtons::Cheat(int index) {
    // As an unsigned value a negative index becomes huge, so the single size check below rejects
    // both ends.
    const size_t i = static_cast<size_t>(index);
    if (i >= m_cheatButtonScenes.size() || m_cheatButtonScenes[i].empty()) {
        engine::Debug::Log("Cheat button " + std::to_string(index + 1) + " has no level scene");
        return;
    }
    if (GameManager* gm = GameManager::Instance()) gm->LoadNewLevel(m_cheatButtonScenes[i]);
}
