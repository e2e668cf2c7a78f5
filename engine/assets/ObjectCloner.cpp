/*
 * Copies an object tree in passes: CloneObject first builds the objects, transforms and bare
 * components, noting every pair of original and copy, then Clone copies the fields, and last it
 * redirects references. m_map and m_components carry the pairs between the passes. Map answers
 * from m_map, both for the remap functions during Clone and for callers after it, until the next
 * Clone clears it.
 */
#include "engine/assets/ObjectCloner.h"

#include <set>
#include <typeindex>

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
void WarnUnregistered(const Component& c) {
    // Shared by all cloners and never emptied, so each type is logged once per run and not at
    // every copy.
    static std::set<std::type_index> s_warned;
    if (s_warned.insert(typeid(c)).second)
        Debug::LogError("Component type " + TypeNameOf(typeid(c)) +
                        " is not registered for content; copies of its objects leave it out");
}
} // namespace

GameObject* ObjectCloner::Clone(GameObject* original, Transform* parent, bool rootActive) {
    if (!original) return nullptr;
    m_map.clear();
    m_components.clear();
    GameObject* root = CloneObject(original, parent);
    // Replaces the flag CloneObject took from the original's activeSelf().
    root->SetActive(rootActive);
    if (!parent && original->transform()->parent()) {
        // A child copied out on its own lands where the original is in the world.
        Transform* t = root->transform();
        // The new root has no parent, so its local values are its world values: an original at x =
        // 2 under an unrotated, unscaled parent at x = 10 gives a copy at x = 12.
        t->SetLocalPosition(original->transform()->position());
        t->SetLocalRotation(original->transform()->rotation());
        t->SetLocalScale(original->transform()->lossyScale());
    }
    // Fields after the whole tree exists, so references can find their copies.
    for (const Pair& p : m_components) {
        void* to = p.info->self(p.to);
        const void* from = p.info->self(p.from);
        for (const FieldInfo& f : p.info->fields) f.copy(to, from);
        if (p.info->cloneHook) p.info->cloneHook(to, from);
    }
    for (const Pair& p : m_components) {
        void* to = p.info->self(p.to);
        // The copied fields still point at the originals; remap passes them through Map. Fields
        // without references have no remap.
        for (const FieldInfo& f : p.info->fields)
            if (f.remap) f.remap(to, *this);
    }
    return root;
}

GameObject* ObjectCloner::CloneObject(GameObject* original, Transform* parent) {
    // Taken before the copy exists: a copy parented under its own original must not copy itself.
    std::vector<Transform*> children = original->transform()->children();
    GameObject* go = GameObject::Create(original->name(), parent);
    go->SetLayer(original->layer());
    go->SetTag(original->tag());
    go->SetActive(original->activeSelf());
    Transform* from = original->transform();
    Transform* to = go->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    // The transform gets its own entry because the component loop below skips it: Create has
    // already made the copy's.
    m_map[original] = go;
    m_map[from] = to;
    for (const auto& c : original->components()) {
        if (c.get() == from || c->IsDestroying()) continue;
        // typeid of the dereferenced component gives its dynamic type, so a derived class finds
        // its own registration.
        const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*c)));
        if (!info || !info->makeComponent) {
            WarnUnregistered(*c);
            continue;
        }
        Component* copy = go->AttachComponent(info->makeComponent(), info->hooks);
        copy->SetEnabled(c->enabled());
        m_map[c.get()] = copy;
        // Fields wait for Clone, as components further on in the tree have no copies yet.
        m_components.push_back({info, c.get(), copy});
    }
    for (Transform* child : children)
        if (!child->gameObject()->IsDestroying()) CloneObject(child->gameObject(), to);
    return go;
}

Object* ObjectCloner::Map(Object* original) const {
    auto it = m_map.find(original);
    // Returning the original keeps references that lead out of the tree on their old target.
    return it == m_map.end() ? original : it->second;
}

} // namespace engine
