/*
 * Serves scenes by name through the asset database, putting "scenes/" before each name, and lists
 * the scene files on disk.
 */
#include "engine/assets/AssetSceneSource.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"

namespace engine {

bool AssetSceneSource::Exists(const std::string& name) const { return AssetDatabase::Exists("scenes/" + name); }

void AssetSceneSource::Build(const std::string& name, Scene& scene) { AssetDatabase::BuildScene(name, scene); }

// Walks the disk only, so a scene served from memory passes Exists yet is not listed; a missing
// folder gives an empty list.
std::vector<std::string> AssetSceneSource::Names() const {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path dir = AssetDatabase::root() / "scenes";
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // <root>/scenes/levels/Level 1.json becomes "levels/Level 1".
        std::filesystem::path rel = it->path().lexically_relative(dir);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
