#pragma once
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"

namespace engine {

/// Loads content under <root>/Resources by path: "Prefabs/battle screens/Screens/StartScreen"
/// reads <root>/Resources/Prefabs/battle screens/Screens/StartScreen.json. A missing file (or a
/// path that leads outside the root) gives an empty result; a malformed file throws ContentError.
class Resources {
public:
    static Prefab Load(const std::string& path);
    /// A data asset under Resources; null when missing or not a T.
    template <class T>
    static T* LoadAsset(const std::string& path) {
        return dynamic_cast<T*>(LoadDataAsset(path));
    }
    static ScriptableObject* LoadDataAsset(const std::string& path);
};

} // namespace engine
