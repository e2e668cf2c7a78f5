#pragma once
#include "core/utils/MonoSingleton.h"
#include "core/utils/RunEvent.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class Experience;

/// The single-instance front of the Experience on its object: gives XP and announces progress
/// and level-ups. With `m_saveBetweenBoots` the level and XP are kept in the preferences store
/// ("current_level", "current_xp", ints) and read back at set-up.
class ExperienceManager : public VTCore::Utils::MonoSingleton<ExperienceManager> {
public:
    static constexpr const char* CURRENT_XP = "current_xp";
    static constexpr const char* CURRENT_LEVEL = "current_level";

    /// Progress through the current level, 0..1, after every GiveXP.
    static inline VTCore::Utils::RunEvent<float> XPChanged;
    /// The new level and its reward.
    static inline VTCore::Utils::RunEvent<int, int> LevelUp;

    static void Reflect(engine::TypeBuilder<ExperienceManager>& t);

    void Init() override;

    // The Experience's reads; 0 without one.
    int Level() const;
    float CurrentXPNormalized() const;
    int CurrentXP() const;
    int MaxLevel() const;

    void GiveXP(int xp);

    static void SendXPChangedEvent(float normalized) { XPChanged.Invoke(normalized); }
    static void SendLevelUpEvent(int level, int reward) { LevelUp.Invoke(level, reward); }

private:
    bool m_saveBetweenBoots = false;
    engine::Ref<Experience> m_xp;
};

} // namespace VTGameplay
