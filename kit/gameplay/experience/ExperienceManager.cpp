/*
 * Connects an Experience component on the same object to saved preferences and to level and XP
 * events. Init must run first, because until m_xp is found the getters return 0 and GiveXP does
 * nothing.
 */
#include "kit/gameplay/experience/ExperienceManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/gameplay/experience/Experience.h"

namespace VTGameplay {

void ExperienceManager::Reflect(engine::TypeBuilder<ExperienceManager>& t) {
    t.Field("m_saveBetweenBoots", &ExperienceManager::m_saveBetweenBoots);
}

void ExperienceManager::Init() {
    m_xp = GetComponent<Experience>();
    Experience* xp = m_xp.Get();
    if (xp && m_saveBetweenBoots)
        xp->Init(engine::PlayerPrefs::GetInt(CURRENT_LEVEL, 0), engine::PlayerPrefs::GetInt(CURRENT_XP, 0));
}

int ExperienceManager::Level() const { return m_xp ? m_xp->Level() : 0; }
float ExperienceManager::CurrentXPNormalized() const { return m_xp ? m_xp->CurrentXPNormalized() : 0.0f; }
int ExperienceManager::CurrentXP() const { return m_xp ? m_xp->CurrentXP() : 0; }
int ExperienceManager::MaxLevel() const { return m_xp ? m_xp->MaxLevel() : 0; }

void ExperienceManager::GiveXP(int xp) {
    Experience* experience = m_xp.Get();
    if (!experience) return;
    if (experience->GiveXP(xp)) {
        // Experience has already moved up, so the event carries the new level and that row's
        // reward.
        SendLevelUpEvent(experience->Level(), experience->GetReward(experience->Level()));
        if (m_saveBetweenBoots) engine::PlayerPrefs::SetInt(CURRENT_LEVEL, experience->Level());
    }
    // Sent after any level-up, so listeners get the progress within the new level. XP is saved on
    // every call, the level only when it changes.
    SendXPChangedEvent(experience->CurrentXPNormalized());
    if (m_saveBetweenBoots) engine::PlayerPrefs::SetInt(CURRENT_XP, experience->CurrentXP());
}

} // namespace VTGameplay
