#include "engine/assets/Resources.h"

#include "engine/runtime/Log.h"

namespace engine {
namespace {
/// The asset path under Resources, or empty (with a logged error) for a path that would leave
/// the asset root.
std::string UnderResources(const std::string& path) {
    std::string assetPath = "Resources/" + path; // not const: returned by move
    if (path.empty() || path[0] == '/' || !AssetDatabase::Resolve(assetPath)) {
        Debug::LogError("Resources.Load: path '" + path + "' is not inside the asset root");
        return {};
    }
    return assetPath;
}
} // namespace

Prefab Resources::Load(const std::string& path) {
    const std::string assetPath = UnderResources(path);
    if (assetPath.empty() || !AssetDatabase::Exists(assetPath)) return {};
    return AssetDatabase::LoadTemplate(assetPath);
}

ScriptableObject* Resources::LoadDataAsset(const std::string& path) {
    const std::string assetPath = UnderResources(path);
    if (assetPath.empty() || !AssetDatabase::Exists(assetPath)) return nullptr;
    return AssetDatabase::LoadAsset(assetPath);
}

} // namespace engine
