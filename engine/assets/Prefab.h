#pragma once
#include <memory>
#include <string>

namespace engine {

class GameObject;
class TemplateAsset;

/// A template document ("templates/Truck", "Resources/Prefabs/..."): copied with Instantiate.
/// Content writes a template field as {"asset": "templates/Truck"}. A default Prefab names
/// nothing and reads false.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<TemplateAsset> asset) : m_asset(std::move(asset)) {}

    explicit operator bool() const { return m_asset != nullptr; }
    bool operator==(const Prefab& o) const { return m_asset == o.m_asset; }

    /// Asset path of the template ("templates/Truck"); empty for none.
    const std::string& path() const;
    /// The template's own root object, to read its components and values (as the editor's
    /// template asset). It is inactive, in no loaded scene, never awoken: do not change it.
    GameObject* gameObject() const;
    template <class T>
    T* GetComponent() const;

    const std::shared_ptr<TemplateAsset>& asset() const { return m_asset; }

private:
    std::shared_ptr<TemplateAsset> m_asset;
};

} // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {
template <class T>
T* Prefab::GetComponent() const {
    GameObject* go = gameObject();
    return go ? go->GetComponent<T>() : nullptr;
}
} // namespace engine
