/*
 * Loads, reloads and unloads scenes by name, checking first that the name can be loaded.
 * ReloadScene is a single-mode load of the active scene's own name, so it passes through the same
 * check.
 */
#include "kit/gameplay/utils/SceneHelper.h"

namespace VTGameplay {

void SceneHelper::ReloadScene() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active) return;
    std::string name = active->name(); // the scene object goes away with the load
    LoadSceneByName(name, engine::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, engine::LoadSceneMode mode) {
    if (!IsSceneValid(m_name)) return false;
    engine::SceneManager::LoadScene(m_name, mode);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name) { return engine::SceneManager::CanLoadScene(m_name); }

bool SceneHelper::UnloadScene(const std::string& m_name) {
    // A name that can be loaded need not be loaded now, so the scene itself is looked up as well
    // before unloading.
    if (!IsSceneValid(m_name) || !engine::SceneManager::GetSceneByName(m_name)) return false;
    return engine::SceneManager::UnloadSceneAsync(m_name) != nullptr;
}

} // namespace VTGameplay
