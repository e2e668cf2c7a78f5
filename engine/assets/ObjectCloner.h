#pragma once
#include <unordered_map>

#include "engine/assets/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;
class Object;

/// Copies a live object tree: objects, transforms, components with their registered fields,
/// activation, layers and tags; references into the tree are remapped to the copy. Must run
/// with activation suspended (the caller activates the copy).
class ObjectCloner : public Remapper {
public:
    /// `rootActive` is the copy root's own active flag (a template keeps its authored flag apart
    /// from its inactive stored root). Without a parent the root takes the original's world pose.
    GameObject* Clone(GameObject* original, Transform* parent, bool rootActive);

    /// The copy of an object, transform or component of the original tree (itself otherwise).
    Object* Map(Object* original) const override;

private:
    struct Pair {
        const TypeInfo* info;
        Component* from;
        Component* to;
    };
    GameObject* CloneObject(GameObject* original, Transform* parent);

    std::unordered_map<const Object*, Object*> m_map;
    std::vector<Pair> m_components;
};

} // namespace engine
