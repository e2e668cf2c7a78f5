/*
 * Forwards to the shared TemplateAsset, with an empty path or null root when there is none.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/TemplateAsset.h"

namespace engine {

const std::string& Prefab::path() const {
    // Static because the function returns a reference.
    static const std::string none;
    return m_asset ? m_asset->path() : none;
}

GameObject* Prefab::gameObject() const { return m_asset ? m_asset->Root() : nullptr; }

} // namespace engine
