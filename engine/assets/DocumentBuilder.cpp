/*
 * Turns the object nodes of a parsed JSON document into game objects, in two passes. Create walks
 * a node and its children depth first, makes or clones the objects, attaches components and
 * defines ids, but merely queues the field blocks and overrides it meets. ApplyFields then reads
 * the queue and runs the content checks, so it must come after the last Create: by then the ids of
 * those nodes are defined and a field may refer to an object further down the document. Queued
 * entries point straight into the JSON, which has to stay alive and unchanged until ApplyFields is
 * done. After a failure in either pass, Abort destroys what was made and empties the queues.
 */
#include "engine/assets/DocumentBuilder.h"

#include <algorithm>
#include <typeindex>

#include "engine/assets/AssetInternal.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/ObjectCloner.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {
namespace {
using assets_internal::IsComment;
using nlohmann::json;

// Being listed here only makes a key acceptable and puts it in the error text. A new key also
// needs code that reads it, or documents using it will load with the value silently ignored.
constexpr const char* OBJECT_KEYS[] = {"id",       "name",     "active", "layer",      "tag",
                                       "position", "rotation", "scale",  "components", "children"};
// Accepted only on a node that has "template"; Create reports a lone "overrides" with its own
// message.
constexpr const char* INSTANCE_KEYS[] = {"template", "overrides"};
constexpr const char* COMPONENT_KEYS[] = {"type", "id", "enabled", "fields"};

template <size_t N>
bool OneOf(const std::string& key, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// Joins several key lists into one comma-separated string for error messages. The two arguments
// run in parallel: sizes must hold one length for each list, in the same order, because the array
// pointers carry no length.
std::string KeyList(std::initializer_list<const char* const*> lists, std::initializer_list<size_t> sizes) {
    std::string out;
    auto size = sizes.begin();
    for (const char* const* l : lists) {
        for (size_t i = 0; i < *size; ++i) out += (out.empty() ? "" : ", ") + std::string(l[i]);
        ++size;
    }
    return out;
}

// Returns a reference into the JSON itself, valid as long as the document is. Here, as throughout
// the builder, the code after a Fail call relies on Fail not returning.
const std::string& String(const json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_string()) ctx.Fail(path, std::string("expected a string, got ") + LoadContext::KindOf(j));
    return j.get_ref<const std::string&>();
}
} // namespace

// Checks the keys first, so a misspelled one is reported before any object exists for this node.
// Plain objects and template instances then share the last three steps, which lets an instance
// node add components and children of its own to those of its template.
GameObject* DocumentBuilder::Create(const json& node, const std::string& path, Transform* parent) {
    if (!node.is_object()) m_ctx.Fail(path, std::string("expected an object node, got ") + LoadContext::KindOf(node));
    const bool instance = node.contains("template");
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        if (IsComment(k) || OneOf(k, OBJECT_KEYS) || (instance && OneOf(k, INSTANCE_KEYS))) continue;
        if (k == "overrides") m_ctx.Fail(LoadContext::Key(path, k), "\"overrides\" needs a \"template\"");
        m_ctx.Fail(LoadContext::Key(path, k),
                   "unknown key \"" + k + "\" (an object has " +
                       KeyList({OBJECT_KEYS, INSTANCE_KEYS}, {std::size(OBJECT_KEYS), std::size(INSTANCE_KEYS)}) + ")");
    }
    GameObject* go = nullptr;
    if (instance) {
        go = CreateInstance(node, path, parent);
    } else {
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) name = String(*it, m_ctx, LoadContext::Key(path, "name"));
        go = GameObject::Create(name, parent);
        // Recorded before anything else can fail, so that Abort finds the object even when its id
        // or a later value is bad.
        m_created.emplace_back(go);
        if (auto it = node.find("id"); it != node.end())
            m_ctx.Define(String(*it, m_ctx, LoadContext::Key(path, "id")), {go, nullptr}, LoadContext::Key(path, "id"));
    }
    ApplyObjectValues(node, path, go);
    CreateComponents(node, path, go);
    CreateChildren(node, path, go);
    return go;
}

// Clones the built template and keeps the cloner's map from template objects to their copies. Ids
// and overrides are looked up in the template and must go through that map; using the template's
// own pointers would change the template rather than this instance.
GameObject* DocumentBuilder::CreateInstance(const json& node, const std::string& path, Transform* parent) {
    const std::string tpath = LoadContext::Key(path, "template");
    const std::string& assetPath = String(node["template"], m_ctx, tpath);
    std::shared_ptr<TemplateAsset> t = m_ctx.LoadTemplate(assetPath, tpath);
    // A template still under construction can be met here only by a document that leads back to
    // it, for example X with a child whose "template" is X. Its root is not ready to be cloned.
    if (t->building()) m_ctx.Fail(tpath, "template '" + assetPath + "' contains an instance of itself");
    GameObject* proto = t->Root();
    ObjectCloner cloner;
    GameObject* go = cloner.Clone(proto, parent, t->rootActive());
    m_created.emplace_back(go);

    // With id "ship1" on the node and a component id "gun" in the template, fields can refer to
    // "ship1" and to "ship1/gun". Without an id on the node, none of the inner ids are defined for
    // this instance.
    if (auto it = node.find("id"); it != node.end()) {
        const std::string idPath = LoadContext::Key(path, "id");
        const std::string& id = String(*it, m_ctx, idPath);
        m_ctx.Define(id, {go, nullptr}, idPath);
        // Objects inside the instance are reachable as "<id>/<inner id>".
        for (const auto& [inner, target] : t->ids())
            m_ctx.Define(id + "/" + inner,
                         {static_cast<GameObject*>(cloner.Map(target.object.Get())),
                          target.component ? static_cast<Component*>(cloner.Map(target.component.Get())) : nullptr},
                         idPath);
    }

    // Overrides are queued like component fields, since they too may refer to ids defined later.
    // One component can be reached by two keys, its id and its type; both blocks are then queued
    // and applied in turn.
    if (auto it = node.find("overrides"); it != node.end()) {
        const std::string opath = LoadContext::Key(path, "overrides");
        if (!it->is_object())
            m_ctx.Fail(opath,
                       std::string("expected an object of component overrides, got ") + LoadContext::KindOf(*it));
        for (auto o = it->begin(); o != it->end(); ++o) {
            if (IsComment(o.key())) continue;
            const std::string kpath = LoadContext::Key(opath, o.key());
            Component* target = nullptr;
            // An id inside the template first, then a component type on the instance root.
            if (auto id = t->ids().find(o.key()); id != t->ids().end() && id->second.component)
                target = static_cast<Component*>(cloner.Map(id->second.component.Get()));
            else if (const TypeInfo* info = TypeRegistry::Find(o.key()))
                for (const auto& c : go->components())
                    if (std::type_index(typeid(*c)) == info->type) {
                        // The first component of exactly this type wins; a base type's name does
                        // not match a derived component. Only the template's components are
                        // searched, because the node's own are attached later. Further components
                        // of the same type need an id to be overridden.
                        target = c.get();
                        break;
                    }
            if (!target)
                m_ctx.Fail(kpath,
                           "no component \"" + o.key() + "\" in template '" + assetPath +
                               "' (override keys name a component id inside it or a component type on its root)");
            // A target found by id comes without its type record, so the record is looked up from
            // the component's actual type for both routes.
            const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*target)));
            if (!info) m_ctx.Fail(kpath, "component " + TypeNameOf(typeid(*target)) + " is not registered");
            m_pending.push_back({info, target, &o.value(), kpath});
            // What the template's own check passed, the override may have undone.
            if ((!info->checks.empty() || info->hasRequired) && Runtime::Get().checkingContent())
                m_checked.push_back({info, Ref<Component>(target), kpath, kpath});
        }
    }
    return go;
}

// Sets only what the node mentions. Keys left out keep the value the object already has, which for
// an instance is the one cloned from the template.
void DocumentBuilder::ApplyObjectValues(const json& node, const std::string& path, GameObject* go) {
    // A plain object received its name on creation; an instance still carries the one it was
    // cloned with.
    if (node.contains("template"))
        if (auto it = node.find("name"); it != node.end())
            go->SetName(String(*it, m_ctx, LoadContext::Key(path, "name")));
    if (auto it = node.find("active"); it != node.end()) {
        bool active = true;
        FieldCodec<bool>::Read(*it, active, m_ctx, LoadContext::Key(path, "active"));
        go->SetActive(active);
    }
    if (auto it = node.find("layer"); it != node.end()) {
        const std::string p = LoadContext::Key(path, "layer");
        // Starts out of range, so a layer can pass only if a name or number really supplied one.
        // The upper bound is exclusive: Layers::COUNT itself is refused.
        int layer = -1;
        if (it->is_string()) {
            layer = Layers::NameToLayer(it->get<std::string>());
            if (layer < 0) m_ctx.Fail(p, "unknown layer \"" + it->get<std::string>() + "\"");
        } else {
            FieldCodec<int>::Read(*it, layer, m_ctx, p);
            if (layer < 0 || layer >= Layers::COUNT)
                m_ctx.Fail(p, "layer " + std::to_string(layer) + " is outside 0..31");
        }
        go->SetLayer(layer);
    }
    if (auto it = node.find("tag"); it != node.end()) go->SetTag(String(*it, m_ctx, LoadContext::Key(path, "tag")));
    // Position, rotation and scale are local, so in a child node they are relative to the parent
    // object.
    Transform* t = go->transform();
    if (auto it = node.find("position"); it != node.end()) {
        glm::vec3 p = t->localPosition();
        FieldCodec<glm::vec3>::Read(*it, p, m_ctx, LoadContext::Key(path, "position"));
        t->SetLocalPosition(p);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        glm::quat q = t->localRotation();
        FieldCodec<glm::quat>::Read(*it, q, m_ctx, LoadContext::Key(path, "rotation"));
        t->SetLocalRotation(q);
    }
    if (auto it = node.find("scale"); it != node.end()) {
        glm::vec3 s = t->localScale();
        FieldCodec<glm::vec3>::Read(*it, s, m_ctx, LoadContext::Key(path, "scale"));
        t->SetLocalScale(s);
    }
}

void DocumentBuilder::CreateComponents(const json& node, const std::string& path, GameObject* go) {
    auto list = node.find("components");
    if (list == node.end()) return;
    const std::string lpath = LoadContext::Key(path, "components");
    if (!list->is_array())
        m_ctx.Fail(lpath, std::string("expected an array of components, got ") + LoadContext::KindOf(*list));
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        const std::string cpath = LoadContext::Index(lpath, i);
        if (!c.is_object())
            m_ctx.Fail(cpath, std::string("expected a component object, got ") + LoadContext::KindOf(c));
        for (auto it = c.begin(); it != c.end(); ++it)
            if (!IsComment(it.key()) && !OneOf(it.key(), COMPONENT_KEYS))
                m_ctx.Fail(LoadContext::Key(cpath, it.key()),
                           "unknown key \"" + it.key() + "\" (a component has type, id, enabled, fields)");
        auto type = c.find("type");
        if (type == c.end()) m_ctx.Fail(cpath, "a component needs a \"type\"");
        const std::string tpath = LoadContext::Key(cpath, "type");
        const std::string& typeName = String(*type, m_ctx, tpath);
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info) m_ctx.Fail(tpath, "unknown component type \"" + typeName + "\"");
        if (info->kind != TypeKind::Component)
            m_ctx.Fail(tpath, "\"" + typeName + "\" is a data asset type, not a component");
        // A registered type with an empty makeComponent is abstract: its name is known, but there
        // is nothing to construct.
        if (!info->makeComponent) m_ctx.Fail(tpath, "\"" + typeName + "\" is abstract and cannot be created");
        // Attached at once, before its fields are read, so that its id can be defined and fields
        // elsewhere can refer to it.
        Component* comp = go->AttachComponent(info->makeComponent(), info->hooks);
        if ((!info->checks.empty() || info->hasRequired) && Runtime::Get().checkingContent())
            m_checked.push_back({info, Ref<Component>(comp), cpath, LoadContext::Key(cpath, "fields")});
        if (auto it = c.find("enabled"); it != c.end()) {
            bool enabled = true;
            FieldCodec<bool>::Read(*it, enabled, m_ctx, LoadContext::Key(cpath, "enabled"));
            comp->SetEnabled(enabled);
        }
        if (auto it = c.find("id"); it != c.end())
            m_ctx.Define(String(*it, m_ctx, LoadContext::Key(cpath, "id")), {go, comp}, LoadContext::Key(cpath, "id"));
        // Only the address of the block is kept; ApplyFields reads it later.
        if (auto it = c.find("fields"); it != c.end())
            m_pending.push_back({info, comp, &*it, LoadContext::Key(cpath, "fields")});
    }
}

void DocumentBuilder::CreateChildren(const json& node, const std::string& path, GameObject* go) {
    auto list = node.find("children");
    if (list == node.end()) return;
    const std::string lpath = LoadContext::Key(path, "children");
    if (!list->is_array())
        m_ctx.Fail(lpath, std::string("expected an array of objects, got ") + LoadContext::KindOf(*list));
    // Recursion gives a preorder walk: a parent, with its components and ids, is complete before
    // its first child is made.
    for (size_t i = 0; i < list->size(); ++i) Create((*list)[i], LoadContext::Index(lpath, i), go->transform());
}

// Blocks are applied in the order they were queued, so where two set the same field of one
// component, the later one stands. Checks wait until the whole queue is read, because they judge
// final values. If a block fails, the queue is left for Abort to clear.
void DocumentBuilder::ApplyFields() {
    for (const Pending& p : m_pending) codec::ReadFields(*p.info, p.info->self(p.component), *p.fields, m_ctx, p.path);
    m_pending.clear();
    RunChecks();
}

void DocumentBuilder::RunChecks() {
    // The list is moved to a local first, so the loop does not depend on the member while
    // registered check functions run.
    std::vector<Checked> checked = std::move(m_checked);
    m_checked.clear();
    for (const Checked& c : checked) {
        Component* comp = c.component.Get();
        if (!comp) continue;
        // An empty field name blames the component as a whole; otherwise "speed" is reported as
        // the fields path plus ".speed". For an override both paths are the override's own, since
        // its object holds the fields directly.
        const FieldFail fail = [&](const std::string& field, const std::string& message) {
            m_ctx.Fail(field.empty() ? c.path : c.fieldsPath + "." + field, message);
        };
        void* self = c.info->self(comp);
        // The text in f.required doubles as the flag: empty means optional. Required fields are
        // tested before the custom checks, which can therefore count on them being set.
        for (const FieldInfo& f : c.info->fields)
            if (!f.required.empty() && f.unset(self))
                fail(f.name, "a required field of " + c.info->name + " is not set: " + f.required);
        for (const auto& check : c.info->checks) check(self, fail);
    }
}

// Works after a failed Create and after a failed ApplyFields alike, as m_created is kept through
// both. Objects that are already gone yield null and are skipped. The queues are emptied too,
// since their entries point at components of the destroyed objects.
void DocumentBuilder::Abort() {
    for (auto& r : m_created)
        if (GameObject* go = r.Get()) Destroy(go);
    m_created.clear();
    m_pending.clear();
    m_checked.clear();
}

} // namespace engine
