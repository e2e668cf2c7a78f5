#pragma once
#include <string>

#include "engine/scene/Object.h"

namespace engine {

/// A data asset: a bundle of tuning values loaded from a JSON file ({"type": ..., "fields": ...})
/// and shared by everything that refers to it. Loaded once per path and owned by the asset cache
/// for the rest of the run (until AssetDatabase::Clear); holders keep plain pointers.
/// Derived types register like components: TypeRegistry::Register<UpgradeSettings>("UpgradeSettings").
class ScriptableObject : public Object {
public:
    ~ScriptableObject() override = default;

    /// The file name without extension, as the editor names assets.
    const std::string& name() const { return m_name; }
    /// Asset path it was loaded from ("data/FuelUpgrade"); empty for objects made in code.
    const std::string& assetPath() const { return m_assetPath; }

    /// Called once its fields have been read.
    virtual void OnEnable() {}

private:
    friend class AssetDatabase;
    std::string m_name;
    std::string m_assetPath;
};

} // namespace engine
