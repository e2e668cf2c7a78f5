#pragma once
#include "engine/scene/Scene.h"

namespace engine {

/// Scenes from <root>/scenes/<name>.json (names may have folders: "levels/Level 1").
/// AssetDatabase::SetRoot installs one with SceneManager::SetSceneSource.
class AssetSceneSource : public SceneSource {
public:
    bool Exists(const std::string& name) const override;
    void Build(const std::string& name, Scene& scene) override;
    std::vector<std::string> Names() const override;
};

} // namespace engine
