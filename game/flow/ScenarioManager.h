#pragma once
#include <string>
#include <vector>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/TypeBuilder.h"

/// Turns level numbers into level scene names and swaps level scenes, loading each additively
/// next to the main scene. Past the end of the list the game cycles through its last 15 scenes
/// for ever (all of them when the list is shorter).
class ScenarioManager : public VTCore::Utils::MonoSingleton<ScenarioManager> {
public:
    /// How many of the last scenes the levels cycle through once the list is used up.
    static constexpr int CYCLE_LENGTH = 15;

    static void Reflect(engine::TypeBuilder<ScenarioManager>& t);

    /// Loads the scene of level `index` (nothing while the game manager says not to load
    /// scenarios, or when the list is empty).
    void LoadScenario(int index);
    /// Unloads the current level scene (asynchronously) and loads `name` additively. A scene
    /// that cannot be loaded is logged and leaves no scenario current.
    void LoadScenario(const std::string& name);
    void UnloadScenario();

    /// The scene name for a level index: names[i] inside the list, then the last
    /// min(15, N) names in turn. Empty for an empty list; negative indices count as 0.
    static std::string ScenarioNameForIndex(const std::vector<std::string>& names, int index);
    std::string ScenarioName(int index) const { return ScenarioNameForIndex(m_scenarioNames, index); }

    /// The level scene now loaded, or empty.
    const std::string& CurrentScenario() const { return m_currentlyLoadedScenario; }
    const std::vector<std::string>& ScenarioNames() const { return m_scenarioNames; }

    std::vector<std::string> m_scenarioNames;

private:
    std::string m_currentlyLoadedScenario;
};
