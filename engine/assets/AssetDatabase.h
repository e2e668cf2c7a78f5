#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/ScriptableObject.h"

namespace engine {

class Scene;

/// The content root and the cache of loaded assets. Asset paths are relative to the root,
/// '/'-separated, without extension: "data/FuelUpgrade" is <root>/data/FuelUpgrade.json.
/// Nothing resolves outside the root: absolute paths, ".." parts and symbolic links leading out
/// are refused.
class AssetDatabase {
public:
    /// Sets the root (clearing every cache), reads the layer names of
    /// <root>/ProjectSettings.json ("layers": {"8": "Cargo", ...}) when present, and installs the
    /// scene source over <root>/scenes/<name>.json. Throws ContentError for a malformed settings file.
    static void SetRoot(const std::string& assetsDir);
    static const std::filesystem::path& root();

    /// The file an asset path names (with `extension` appended), or nothing when the path is
    /// malformed or would lead outside the root. The file need not exist.
    static std::optional<std::filesystem::path> Resolve(const std::string& assetPath,
                                                        const std::string& extension = ".json");
    /// True when the asset's file (or an in-memory document) exists inside the root.
    static bool Exists(const std::string& assetPath);

    /// The data asset at the path, loaded on first use. Throws ContentError when it is missing or
    /// malformed.
    static ScriptableObject* LoadAsset(const std::string& assetPath);
    template <class T>
    static T* LoadAsset(const std::string& assetPath) {
        return dynamic_cast<T*>(LoadAsset(assetPath));
    }
    /// The template at the path, loaded and checked on first use. Throws ContentError when it is
    /// missing or malformed.
    static Prefab LoadTemplate(const std::string& assetPath);

    /// Builds <root>/scenes/<name>.json into `scene` (objects not yet awoken). Throws ContentError.
    static void BuildScene(const std::string& name, Scene& scene);

    /// A document served instead of a file for this asset path ("scenes/Test", "templates/X"):
    /// lets tests and tools load content from strings.
    static void SetInMemory(const std::string& assetPath, const std::string& jsonText);

    /// Drops every cached asset and in-memory document. Data assets are deleted: call only when no
    /// live object still points at one (after Runtime::Clear, say).
    static void Clear();
};

} // namespace engine
