#include "game/flow/Progression.h"

#include <algorithm>
#include <cstdint>

#include "engine/math/Saturate.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "game/flow/ScenarioManager.h"

using VTCore::SaveData::SaveKey;
using VTCore::SaveData::SavePlace;
using VTCore::SaveData::SaveStore;

namespace {
// The level number's key is the main scene's content (the train's own for a train-only game).
SaveKey<int> LevelNumber(const std::string& key) { return {key.c_str(), 0, SavePlace::Prefs}; }
} // namespace

void Progression::ReadSaved() { m_levelNum = SaveStore::Get(LevelNumber(m_levelKey)); }

int Progression::CurrentLevelNum() {
    m_levelNum = SaveStore::Get(LevelNumber(m_levelKey));
    return m_levelNum;
}

int Progression::TrainLevelNum() const { return std::max(0, SaveStore::Get(TRAIN_LEVEL_NUM)); }

bool Progression::TrainLevelIsDue() const { return Order().TrainLevelNext(SavedProgress()); }

LevelOrder Progression::Order() const {
    return {m_truckLevelsPerTrainLevel, static_cast<int>(m_trainScenarioNames.size())};
}

LevelProgress Progression::SavedProgress() const {
    return {SaveStore::Get(LevelNumber(m_levelKey)), TrainLevelNum(), SaveStore::Get(TRAIN_DUE) == 1};
}

void Progression::SaveProgress(const LevelProgress& progress) {
    WriteProgress(progress);
    SaveStore::Commit();
}

void Progression::WriteProgress(const LevelProgress& progress) {
    const LevelProgress was = SavedProgress();
    m_levelNum = progress.levelNum;
    if (progress.levelNum != was.levelNum) SaveStore::Set(LevelNumber(m_levelKey), progress.levelNum);
    if (progress.trainLevelNum != was.trainLevelNum) SaveStore::Set(TRAIN_LEVEL_NUM, progress.trainLevelNum);
    if (progress.trainDue != was.trainDue) SaveStore::Set(TRAIN_DUE, progress.trainDue ? 1 : 0);
}

void Progression::WriteAdvance() {
    // A train level counts on the train's own progress; the truck's level number stays.
    WriteProgress(Order().AfterWin(SavedProgress(), m_playingTrain));
}

void Progression::Advance() {
    WriteAdvance();
    // Written through at once: the player may close (or lose) the app before continuing.
    SaveStore::Commit();
}

std::string Progression::LevelLabel() {
    // Counted in a wider type: the largest saved number still reads one more.
    if (m_playingTrain) return "TRAIN " + std::to_string(static_cast<int64_t>(TrainLevelNum()) + 1);
    return "LEVEL " + std::to_string(static_cast<int64_t>(CurrentLevelNum()) + 1);
}

int Progression::StarsIndex() const {
    return m_playingTrain ? TrainLevelNum() : SaveStore::Get(LevelNumber(m_levelKey));
}

int Progression::RunningIndex() const {
    // Train levels met between truck levels leave the truck's number as it was: counting them
    // too keeps every level of the game's running order on an index of its own.
    return m_trainScenarioNames.empty() ? m_levelNum : engine::Saturate::Add(m_levelNum, TrainLevelNum());
}

void Progression::SkipLevel() {
    if (ScenarioManager* scenarios = ScenarioManager::Instance())
        engine::Debug::LogError("Skipping level " + std::to_string(m_levelNum + 1) + " ('" +
                                scenarios->ScenarioName(m_levelNum) + "'): it cannot be played");
    Advance();
    LoadLevelScene();
}

void Progression::LoadLevelScene() {
    ScenarioManager* scenarios = ScenarioManager::Instance();
    if (!scenarios) return;
    m_playingTrain = TrainLevelIsDue();
    if (m_playingTrain) {
        if (!m_loadScenarios) return;
        // The train levels in turn, round and round.
        scenarios->LoadScenario(m_trainScenarioNames[static_cast<size_t>(Order().TrainLevelIndex(SavedProgress()))]);
        if (!scenarios->CurrentScenario().empty()) return;
        // A broken train level counts as played (clearing its turn) and the truck level follows.
        engine::Debug::LogError("Skipping train level " + std::to_string(static_cast<int64_t>(TrainLevelNum()) + 1) +
                                ": it cannot be loaded");
        Advance();
        m_playingTrain = false;
    }
    scenarios->LoadScenario(m_levelNum);
    if (!m_loadScenarios || !scenarios->CurrentScenario().empty()) return;
    // The scene is missing or broken (the log names its file): the player goes on with the next
    // level rather than waiting for ever on one that never starts. Saved as if played, so the
    // next success does not land on the broken one again.
    const size_t tries = scenarios->ScenarioNames().size();
    for (size_t i = 0; i < tries; ++i) {
        engine::Debug::LogError("Skipping level " + std::to_string(m_levelNum + 1) + " ('" +
                                scenarios->ScenarioName(m_levelNum) + "'): it cannot be loaded");
        Advance();
        scenarios->LoadScenario(m_levelNum);
        if (!scenarios->CurrentScenario().empty()) return;
    }
    engine::Debug::LogError("No level scene could be loaded: quitting");
    engine::Application::QuitWithFailure(NO_PLAYABLE_LEVEL_EXIT_CODE);
}
