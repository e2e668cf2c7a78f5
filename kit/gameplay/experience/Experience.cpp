/*
 * Tracks a level and its XP against a table of targets. Init sets the level and caches the table
 * size and the two targets around it; GiveXP moves them on, and the progress is computed from
 * them. The size is read only in Init, so a table assigned later needs another Init.
 */
#include "kit/gameplay/experience/Experience.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/experience/ExpData.h"

namespace VTGameplay {

void Experience::Reflect(engine::TypeBuilder<Experience>& t) {
    t.Field("m_xpData", &Experience::m_xpData).Field("m_accumulativeXP", &Experience::m_accumulativeXP);
}

void Experience::Awake() {
    // Keeps values given by an Init call that came before Awake.
    if (!m_initialized) Init(0, 0);
}

int Experience::TargetOf(int level) const {
    if (!m_xpData || level < 0 || level >= static_cast<int>(m_xpData->levelData.size())) return 0;
    return m_xpData->levelData[static_cast<size_t>(level)].nextLevelXP;
}

void Experience::Init(int level, int currentXP) {
    m_maxLevel = m_xpData ? static_cast<int>(m_xpData->levelData.size()) : 0;
    // A stored level may come from an older, longer table (or be damaged): keep it in range.
    m_level = std::clamp(level, 0, std::max(0, m_maxLevel - 1));
    m_currentXP = currentXP;
    m_currentXPTarget = TargetOf(m_level);
    m_lastXPTarget = m_level > 0 ? TargetOf(m_level - 1) : 0;
    m_initialized = true;
}

bool Experience::GiveXP(int xp) {
    if (m_level >= m_maxLevel) return false;
    m_currentXP += xp;
    if (m_currentXP < m_currentXPTarget) return false;
    // The last row has no level after it: its XP keeps counting, without level-ups.
    if (m_level >= m_maxLevel - 1) return false;
    // With targets 100 and 250, 90 XP plus 20 reaches level 1. Cumulative XP stays 110 and
    // progress is 10/150; otherwise 10 XP is left and progress is 10/250. Any surplus beyond the
    // next target waits for the next call.
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    m_level = std::min(m_level + 1, m_maxLevel - 1);
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = TargetOf(m_level);
    return true;
}

float Experience::CurrentXPNormalized() const {
    const float from = m_accumulativeXP ? static_cast<float>(m_lastXPTarget) : 0.0f;
    const float span = static_cast<float>(m_currentXPTarget) - from;
    const float done = static_cast<float>(m_currentXP) - from;
    // Guards the division when the targets are equal or there is no table.
    if (span <= 0.0f) return done >= 0.0f ? 1.0f : 0.0f;
    return std::clamp(done / span, 0.0f, 1.0f);
}

int Experience::GetReward(int /*level*/) const {
    if (!m_xpData || m_level < 0 || m_level >= static_cast<int>(m_xpData->levelData.size())) return 0;
    return m_xpData->levelData[static_cast<size_t>(m_level)].reward;
}

} // namespace VTGameplay
