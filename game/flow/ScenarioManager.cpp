/*
 * Maps a level index to a scene name and keeps at most one level scene current, unloading the old
 * one before loading the next. An empty current name means that nothing is loaded, which is how
 * Progression recognises a failed load and moves on to another level.
 */
#include "game/flow/ScenarioManager.h"

#include <algorithm>
#include <exception>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelView.h"

void ScenarioManager::Reflect(engine::TypeBuilder<ScenarioManager>& t) {
    t.Field("m_scenarioNames", &ScenarioManager::m_scenarioNames)
        .Required("the level flow plays the level scenes it names")
        .Check([](const ScenarioManager& sm, const engine::FieldFail& fail) {
            // Reports each unloadable name with its index, rather than stopping at the first.
            for (size_t i = 0; i < sm.m_scenarioNames.size(); ++i)
                if (!engine::SceneManager::CanLoadScene(sm.m_scenarioNames[i]))
                    fail("m_scenarioNames[" + std::to_string(i) + "]",
                         "no scene named '" + sm.m_scenarioNames[i] + "'");
        });
}

std::string ScenarioManager::ScenarioNameForIndex(const std::vector<std::string>& names, int index) {
    const int n = static_cast<int>(names.size());
    if (n == 0) return "";
    index = std::max(index, 0);
    if (index < n) return names[static_cast<size_t>(index)];
    // With 20 names the cycle is 15: index 20 gives names[5], 34 gives names[19] and 35 is back at
    // names[5]. A list of 4 cycles through all 4.
    const int cycle = std::min(CYCLE_LENGTH, n);
    return names[static_cast<size_t>(n - cycle) + static_cast<size_t>((index - n) % cycle)];
}

void ScenarioManager::LoadScenario(int index) {
    LevelView* gm = LevelView::Instance();
    if (!gm || !gm->ShouldLoadScenarios()) return;
    std::string name = ScenarioName(index);
    if (name.empty()) {
        engine::Debug::LogError("ScenarioManager: no level scenes are listed");
        return;
    }
    LoadScenario(name);
}

void ScenarioManager::LoadScenario(const std::string& name) {
    engine::Debug::Log("currentlyLoadedSceneratio = " + m_currentlyLoadedScenario);
    // Clears the current name first, so a load that returns false or throws leaves it empty. For
    // the same reason `name` must not refer to CurrentScenario()'s own string.
    UnloadScenario();
    try {
        if (engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive)) m_currentlyLoadedScenario = name;
    } catch (const std::exception& e) {
        // Malformed level content must not take the game down; the log names the file and place.
        engine::Debug::LogError(std::string("Level scene '") + name + "' could not be loaded: " + e.what());
    }
}

void ScenarioManager::UnloadScenario() {
    if (m_currentlyLoadedScenario.empty()) return;
    engine::SceneManager::UnloadSceneAsync(m_currentlyLoadedScenario);
    m_currentlyLoadedScenario.clear();
}
