#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Component;
class ScriptableObject;
class TemplateAsset;

/// What one document being loaded knows: its file (for errors), the objects and components it
/// has defined under ids, and the way to other assets. Field codecs use it to resolve
/// {"ref": "<id>"} and {"asset": "<path>"} values. Every failure is a ContentError naming the
/// file and the JSON path passed in.
class LoadContext {
public:
    struct Target {
        GameObject* object = nullptr;
        Component* component = nullptr; // null when the id names an object
    };

    /// `file` is how errors name the document (the path under the asset root, with extension).
    /// A context without objects (a data asset) rejects {"ref": ...} values.
    explicit LoadContext(std::string file, bool allowsObjectRefs = true);

    const std::string& file() const { return m_file; }
    [[noreturn]] void Fail(const std::string& jsonPath, const std::string& message) const;

    /// Registers an id; a second definition of the same id is an error at `jsonPath`.
    void Define(const std::string& id, Target target, const std::string& jsonPath);
    /// The object or component defined under `id` (ids of objects inside template instances read
    /// "<instanceId>/<innerId>"). An unknown id is a dangling reference error at `jsonPath`.
    Target Resolve(const std::string& id, const std::string& jsonPath) const;
    const std::unordered_map<std::string, Target>& ids() const { return m_ids; }

    /// A data asset by asset path ("data/FuelUpgrade"); missing or malformed files are errors
    /// (a fault inside the other file names that file, with this place appended).
    ScriptableObject* LoadAsset(const std::string& assetPath, const std::string& jsonPath);
    /// A template by asset path ("templates/Truck"), loaded and checked on first use.
    std::shared_ptr<TemplateAsset> LoadTemplate(const std::string& assetPath, const std::string& jsonPath);

    /// JSON path helpers: Key("objects[0]", "name") == "objects[0].name"; Index("a", 2) == "a[2]".
    static std::string Key(const std::string& base, const std::string& key);
    static std::string Index(const std::string& base, size_t index);
    /// The kind of a JSON value, for "expected X, got Y" messages.
    static const char* KindOf(const nlohmann::json& value);

private:
    std::string m_file;
    bool m_allowsObjectRefs;
    std::unordered_map<std::string, Target> m_ids;
};

} // namespace engine
