#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Component;

/// A loaded template document: its stored root object tree (the prototype that copies are made
/// from) and the ids its document defines. The prototype lives in a hidden scene, stays inactive
/// and never runs Awake. Owned by the asset cache; Prefab values share it.
class TemplateAsset {
public:
    struct IdTarget {
        Ref<GameObject> object;
        Ref<Component> component;
    };

    TemplateAsset(std::string assetPath, std::string file);
    ~TemplateAsset();

    const std::string& path() const { return m_path; }
    const std::string& file() const { return m_file; }

    /// The prototype root; built on first use, and again if the prototype was destroyed (a test
    /// clearing the runtime). Throws ContentError for malformed content.
    GameObject* Root();
    /// True when the prototype is built and alive (Root() returns it without building).
    bool built() const;
    /// The root's own active flag as the document has it (the stored root itself is inactive).
    bool rootActive() const { return m_rootActive; }
    /// True while its document is being built (a template that refers to itself).
    bool building() const { return m_building; }
    const std::unordered_map<std::string, IdTarget>& ids() const { return m_ids; }

    /// The template whose prototype root this is, or null.
    static TemplateAsset* OfRoot(const GameObject* go);
    /// Destroys the prototype (at the end of the frame).
    void Release();

private:
    void Build();

    std::string m_path;
    std::string m_file;
    std::shared_ptr<const nlohmann::json> m_json;
    Ref<GameObject> m_root;
    bool m_rootActive = true;
    bool m_building = false;
    std::unordered_map<std::string, IdTarget> m_ids;
};

} // namespace engine
