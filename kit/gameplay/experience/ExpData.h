#pragma once
#include <vector>

#include "engine/assets/ScriptableObject.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// One row of the XP table: the XP target of that level and its reward.
struct LevelData {
    int nextLevelXP = 0;
    int reward = 0;
    static void Reflect(engine::TypeBuilder<LevelData>& t);
};

/// The XP table (a data asset): one row per level, level 0 first.
class ExpData : public engine::ScriptableObject {
public:
    static void Reflect(engine::TypeBuilder<ExpData>& t);
    std::vector<LevelData> levelData;
};

} // namespace VTGameplay
