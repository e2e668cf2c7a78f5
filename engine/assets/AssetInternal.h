#pragma once
// Shared between the content loader's own files; not for game code.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class TemplateAsset;
class Scene;
class GameObject;
class Transform;
class Object;
class ScriptableObject;

namespace assets_internal {

/// A parsed document and the name errors use for its file.
struct Document {
    std::string file;
    std::shared_ptr<const nlohmann::json> json;
};

/// "data/./X" and "data/X" are one asset.
std::string Normalize(const std::string& assetPath);
/// How errors name the file of an asset path (root joined with the path and extension).
std::string FileFor(const std::string& assetPath);
/// Where an asset path leads, in one look at the file system: `inside` when it is well formed
/// and inside the root (AssetDatabase::Resolve), `exists` when there is also a document for it,
/// a regular file or one served from memory (AssetDatabase::Exists).
struct Located {
    bool inside = false;
    bool exists = false;
};
Located Locate(const std::string& assetPath);
/// Reads and parses the asset's document; missing files and bad JSON are ContentErrors.
Document ReadDocument(const std::string& assetPath);
/// The cache record of a template (made on first ask; not built yet).
std::shared_ptr<TemplateAsset> TemplateRecord(const std::string& assetPath);
/// What the cache already holds for an asset path: a loaded data asset, a built template (null
/// when not there). Content names the same few assets thousands of times; once loaded they are
/// served without asking the file system again.
ScriptableObject* CachedAsset(const std::string& assetPath);
std::shared_ptr<TemplateAsset> BuiltTemplate(const std::string& assetPath);
/// True for keys that documents treat as comments ("//": "...").
inline bool IsComment(const std::string& key) { return key.size() >= 2 && key[0] == '/' && key[1] == '/'; }

} // namespace assets_internal
} // namespace engine
