#pragma once
#include "core/utils/MonoSingleton.h"

namespace VTGameplay {

/// The kit's level counter, saved as "progress_manager_level" (int, in the save-data store).
/// The game keeps its own level number elsewhere; this one only reads its key when an instance
/// exists.
class GameProgressManager : public VTCore::Utils::MonoSingleton<GameProgressManager> {
public:
    /// The instance's level; 0 when there is none (while quitting).
    static int Level();

    /// Reads the saved level (default 0).
    void Init() override;
    /// Adds 1 and stores it.
    void LevelCompleted();
    void SetLevel(int level);

private:
    int m_currentLevel = 0;
};

} // namespace VTGameplay
