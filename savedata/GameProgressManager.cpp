/*
 * Keeps a level number in memory and writes it through to the save-data store on each change, so
 * Init is needed before the saved number shows.
 */
#include "savedata/GameProgressManager.h"

#include "savedata/BucketGameplaySubmodule.h"
#include "savedata/Vantor.h"

namespace VTGameplay {

int GameProgressManager::Level() {
    GameProgressManager* instance = Instance();
    return instance ? instance->m_currentLevel : 0;
}

void GameProgressManager::Init() {
    m_currentLevel = Vantor::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 0);
}

// Goes through SetLevel so that the store is updated along with memory.
void GameProgressManager::LevelCompleted() { SetLevel(m_currentLevel + 1); }

void GameProgressManager::SetLevel(int level) {
    m_currentLevel = level;
    Vantor::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, m_currentLevel);
}

} // namespace VTGameplay
