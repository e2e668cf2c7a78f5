/*
 * Reads the names of level scenes out of a built first scene and turns them into a queue of
 * deferred checks: one closure for each truck level, one for each train level, and a last one for
 * the screens when a game manager was found. The queue is worked off a step at a time or drained
 * at once. Each closure holds its own copy of the scene name, so the Result may go away once the
 * queue is built.
 */
#include "game/session/ContentCheck.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/session/GameManager.h"
#include "game/session/LevelNeeds.h"
#include "game/flow/ScenarioManager.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/Screen.h"

namespace {
template <class T>
void CheckScreen(const std::string& resourcePath) {
    const std::string assetPath = "Resources/" + resourcePath;
    engine::Prefab screen = engine::AssetDatabase::LoadTemplate(assetPath);
    // The error names the resolved file; when the asset path does not resolve, it names the path
    // with ".json" added.
    if (!screen.GetComponent<T>())
        throw engine::ContentError(engine::AssetDatabase::Resolve(assetPath).value_or(assetPath + ".json").string(),
                                   "root", "the template has no screen component on its root");
}
} // namespace

ContentCheck::Result ContentCheck::Inspect(engine::Scene& firstScene) {
    Result result;
    for (engine::GameObject* root : firstScene.GetRootGameObjects()) {
        if (auto* gm = root->GetComponentInChildren<GameManager>(true)) {
            result.hasGameManager = true;
            result.trainLevels = gm->TrainScenarioNames();
        }
        // The first scenario list that is not empty wins, whereas a game manager on a later root
        // replaces the train levels found before.
        if (auto* scenarios = root->GetComponentInChildren<ScenarioManager>(true))
            if (result.levels.empty()) result.levels = scenarios->ScenarioNames();
    }
    return result;
}

ContentCheck::Pending::Pending(const Result& first) {
    // The scenario manager's own check has made sure every listed scene exists; each Level asks
    // what playing it needs as it is built.
    for (const std::string& name : first.levels)
        m_steps.emplace_back([name] { engine::SceneManager::CheckScene(name, LevelNeeds::CheckScene); });
    for (const std::string& name : first.trainLevels)
        m_steps.emplace_back([name] { engine::SceneManager::CheckScene(name, LevelNeeds::CheckScene); });
    if (first.hasGameManager) m_steps.emplace_back([] { CheckScreens(); });
}

void ContentCheck::Pending::Step() {
    if (Done()) return;
    m_steps[m_next]();
    // Counted only after the check has returned, so a step that throws stays the next one.
    ++m_next;
}

void ContentCheck::Pending::Finish() {
    while (!Done()) Step();
}

void ContentCheck::CheckScreens() {
    for (GameScreenManager::ScreenID id : {GameScreenManager::START_SCREEN, GameScreenManager::GAMEPLAY_SCREEN,
                                           GameScreenManager::LEVEL_COMPLETE, GameScreenManager::TRUCK_IS_EMPTY})
        CheckScreen<UI::Screen>(GameScreenManager::ScreenNames[static_cast<size_t>(id)]);
    CheckScreen<OfflineEarningsScreen>(OfflineEarningsScreen::PREFAB_PATH);
}
