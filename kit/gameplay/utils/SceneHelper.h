#pragma once
#include <string>

#include "engine/scene/Scene.h"

namespace VTGameplay {

/// Scene loading shortcuts of the kit. Every call is by scene name.
class SceneHelper {
public:
    SceneHelper() = delete;

    /// Reloads the active scene by its name, replacing all scenes (those marked to survive
    /// scene loads stay). Does nothing when no scene is active.
    static void ReloadScene();
    /// Loads the named scene in `mode`; false, without loading, when no such scene exists.
    static bool LoadSceneByName(const std::string& m_name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    /// Whether a scene of that name can be loaded.
    static bool IsSceneValid(const std::string& m_name);
    /// Starts unloading the loaded scene of that name; false when there is none.
    static bool UnloadScene(const std::string& m_name);
};

} // namespace VTGameplay
