#pragma once
#include <string>
#include <vector>

#include "game/flow/LevelOrder.h"
#include "savedata/SaveStore.h"

/// Where the player is in the game's levels and what comes next: the saved level number, the
/// train levels met between truck levels and when one is due, whether the next level opens with
/// the start screen, and loading the level scene that comes next. Every place is saved at once.
///
/// It outlives every level: the game manager keeps one for the whole run. The settings it reads
/// are the game manager's content (the level key, the train level list and how often a train
/// level comes), held by reference so that a loaded but not yet started manager answers too.
class Progression {
public:
    /// Preferences key of the level index (int, 0 for the first level).
    static constexpr const char* LEVEL_KEY = "LevelNum";
    /// Preferences key of the train's own progress: train levels won (int, 0 at first).
    static constexpr const char* TRAIN_LEVEL_KEY = "train_level_num";
    /// Preferences key set to 1 when a train level is due next, 0 once it is won.
    static constexpr const char* TRAIN_DUE_KEY = "train_level_due";
    /// The same as typed keys of the store (the truck's level number under LEVEL_KEY, which a
    /// main scene's content may change for its own count).
    static constexpr VTCore::SaveData::SaveKey<int> TRUCK_LEVEL_NUM{LEVEL_KEY, 0, VTCore::SaveData::SavePlace::Prefs};
    static constexpr VTCore::SaveData::SaveKey<int> TRAIN_LEVEL_NUM{TRAIN_LEVEL_KEY, 0,
                                                                    VTCore::SaveData::SavePlace::Prefs};
    static constexpr VTCore::SaveData::SaveKey<int> TRAIN_DUE{TRAIN_DUE_KEY, 0, VTCore::SaveData::SavePlace::Prefs};
    /// The process exit code when no level scene of the list can be loaded.
    static constexpr int NO_PLAYABLE_LEVEL_EXIT_CODE = 4;

    Progression(const std::string& levelKey, const std::vector<std::string>& trainScenarioNames,
                const int& truckLevelsPerTrainLevel, const bool& loadScenarios)
        : m_levelKey(levelKey),
          m_trainScenarioNames(trainScenarioNames),
          m_truckLevelsPerTrainLevel(truckLevelsPerTrainLevel),
          m_loadScenarios(loadScenarios) {}
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    /// Takes the saved level number as the one in play.
    void ReadSaved();
    /// The level number last read or written (0 for the first level).
    int LevelNum() const { return m_levelNum; }
    /// Re-reads the saved level number.
    int CurrentLevelNum();
    /// Train levels won so far.
    int TrainLevelNum() const;
    bool IsPlayingTrainLevel() const { return m_playingTrain; }
    bool TrainLevelIsDue() const;
    LevelOrder Order() const;
    LevelProgress SavedProgress() const;
    /// Saves a place in the order at once (the keys that change).
    void SaveProgress(const LevelProgress& progress);
    /// Moves on past the level in play, as if it had been won, without saving yet.
    void WriteAdvance();
    /// The label of the level in play: "LEVEL 5", or "TRAIN 2" on a train level.
    std::string LevelLabel();
    /// The index the level in play keeps its stars under: the train's own on a train level.
    int StarsIndex() const;
    /// The level in play's place in the whole running order (train levels between truck levels
    /// counted too, so that every level has an index of its own).
    int RunningIndex() const;

    /// Whether the next registration opens with the start screen (clear after an empty-container
    /// restart, until the next win).
    bool HasCompletedLevel() const { return m_completedLevel; }
    void SetCompletedLevel(bool completed) { m_completedLevel = completed; }

    /// Loads the train level when one is due, else the truck level of the level number, skipping
    /// (and logging) scenes that cannot be loaded.
    void LoadLevelScene();
    /// Goes on with the next level, as if this one had been played.
    void SkipLevel();

private:
    /// WriteAdvance, then saved at once.
    void Advance();
    void WriteProgress(const LevelProgress& progress);

    const std::string& m_levelKey;
    const std::vector<std::string>& m_trainScenarioNames;
    const int& m_truckLevelsPerTrainLevel;
    const bool& m_loadScenarios;
    int m_levelNum = 0;
    bool m_playingTrain = false;
    bool m_completedLevel = true;
};
