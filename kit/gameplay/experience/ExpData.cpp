/*
 * Registers the XP table's fields under their names, with each row's target and reward registered
 * by LevelData itself.
 */
#include "kit/gameplay/experience/ExpData.h"

#include "engine/assets/TypeRegistry.h"

namespace VTGameplay {

void LevelData::Reflect(engine::TypeBuilder<LevelData>& t) {
    t.Field("nextLevelXP", &LevelData::nextLevelXP).Field("reward", &LevelData::reward);
}

void ExpData::Reflect(engine::TypeBuilder<ExpData>& t) { t.Field("levelData", &ExpData::levelData); }

} // namespace VTGameplay
