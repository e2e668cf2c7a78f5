#pragma once
#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class ExpData;

/// Levels from the XP table of `m_xpData`. With cumulative XP (the default) the XP counts up
/// over all levels and the targets are totals; otherwise each level restarts from 0.
///
/// Levels are 0-based and stop at the table's last row. Once the last row's target is reached
/// no further level is raised (GiveXP returns false) and the progress reads full.
class Experience : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<Experience>& t);

    void Awake() override;

    int Level() const { return m_level; }
    int CurrentXP() const { return m_currentXP; }
    int MaxLevel() const { return m_maxLevel; }
    /// Progress through the current level, 0..1.
    float CurrentXPNormalized() const;

    /// Sets the level and XP (a saved level outside the table is brought into it).
    void Init(int level, int currentXP);
    /// Adds XP; true when it raised a level (at most one per call).
    bool GiveXP(int xp);
    /// The reward of the current level (the argument is not used).
    int GetReward(int level = 0) const;

    void SetXPData(ExpData* data) { m_xpData = data; }
    void SetAccumulativeXP(bool on) { m_accumulativeXP = on; }

private:
    int TargetOf(int level) const;

    ExpData* m_xpData = nullptr;
    bool m_accumulativeXP = true;
    bool m_initialized = false;
    int m_level = 0;
    int m_currentXP = 0;
    int m_currentXPTarget = 0;
    int m_lastXPTarget = 0;
    int m_maxLevel = 0;
};

} // namespace VTGameplay
