#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/utils/MonoSingleton.h"
#include "core/utils/RunEvent.h"

namespace VTGameplay {

/// Named long-integer currencies, each kept in the preferences store as the decimal text
/// "Resource_" + id and written at every change.
///
/// Ids are registered before use. An id used without registering is read from its stored value
/// on first use (so an Add never starts over from 0 and overwrites a saved balance);
/// registering an id again does nothing. The change event of a registration is raised once per
/// id, even when the id was read before it was registered.
class ResourcesManager : public VTCore::Utils::MonoSingleton<ResourcesManager> {
public:
    static constexpr const char* PREFS_RESOURCE = "Resource_";

    /// The resource id and its new value.
    static inline VTCore::Utils::RunEvent<std::string, int64_t> ResourceValueChanged;

    /// Reads the stored value (default 0) and announces it.
    void RegisterResource(const std::string& id);
    int64_t GetResource(const std::string& id);
    void Add(const std::string& id, int64_t value);
    void OverrideValue(const std::string& id, int64_t value);
    /// Pays `cost` when the balance reaches it; otherwise false and nothing changes.
    bool Purchase(const std::string& id, int64_t cost);
    bool CanAfford(const std::string& id, int64_t cost);

    static void SendResourceValueChanged(const std::string& id, int64_t value) {
        ResourceValueChanged.Invoke(id, value);
    }
    static std::string PrefsKey(const std::string& id) { return PREFS_RESOURCE + id; }

private:
    int64_t& Entry(const std::string& id);
    void StoreAndAnnounce(const std::string& id, int64_t value);

    std::map<std::string, int64_t> m_resourcesValues;
    std::set<std::string> m_registered;
};

} // namespace VTGameplay
