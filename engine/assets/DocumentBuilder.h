#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class LoadContext;
struct TypeInfo;

/// Builds the objects of one document (a scene's "objects" or a template's "root") in two
/// passes: Create makes every object and component and defines the ids; ApplyFields then reads
/// the field values, when every reference target exists. Runs with activation suspended; the
/// caller activates (or, for templates, never does).
class DocumentBuilder {
public:
    explicit DocumentBuilder(LoadContext& ctx) : m_ctx(ctx) {}

    /// One object node at `path` (with its children) under `parent` (null: a root of the scene
    /// being built).
    GameObject* Create(const nlohmann::json& node, const std::string& path, Transform* parent);
    /// Reads the field values, then runs each component type's checks of its fields together.
    void ApplyFields();
    /// Destroys everything Create made (after a failure); nothing of it has run Awake.
    void Abort();

private:
    struct Pending {
        const TypeInfo* info;
        Component* component;
        const nlohmann::json* fields;
        std::string path;
    };
    GameObject* CreateInstance(const nlohmann::json& node, const std::string& path, Transform* parent);
    void ApplyObjectValues(const nlohmann::json& node, const std::string& path, GameObject* go);
    void CreateComponents(const nlohmann::json& node, const std::string& path, GameObject* go);
    void CreateChildren(const nlohmann::json& node, const std::string& path, GameObject* go);

    struct Checked {
        const TypeInfo* info;
        Ref<Component> component;
        std::string path;       // the component (or the override naming it)
        std::string fieldsPath; // where its fields are set
    };
    void RunChecks();

    LoadContext& m_ctx;
    std::vector<Pending> m_pending;
    std::vector<Checked> m_checked; // components of this document whose type checks or requires fields
    std::vector<Ref<GameObject>> m_created;
};

} // namespace engine
