/*
 * Caches balances in a map over the preferences store. Reads go through Entry, which loads an id
 * the first time; Add, OverrideValue and a successful Purchase all end in StoreAndAnnounce.
 */
#include "kit/gameplay/resources/ResourcesManager.h"

#include <limits>

#include "savedata/PlayerPrefsExtension.h"

namespace VTGameplay {

namespace {

// Sums stop at the ends of the long range instead of wrapping round.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    // Only operands of the same sign can overflow, so b alone tells which end was passed.
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace

int64_t& ResourcesManager::Entry(const std::string& id) {
    auto it = m_resourcesValues.find(id);
    if (it == m_resourcesValues.end())
        it = m_resourcesValues.emplace(id, PlayerPrefsExtension::GetLong(PrefsKey(id), 0)).first;
    return it->second;
}

void ResourcesManager::RegisterResource(const std::string& id) {
    if (!m_registered.insert(id).second) return;
    SendResourceValueChanged(id, Entry(id));
}

int64_t ResourcesManager::GetResource(const std::string& id) { return Entry(id); }

void ResourcesManager::StoreAndAnnounce(const std::string& id, int64_t value) {
    // The store and the cache are both updated before the event, so a subscriber that reads the
    // balance gets the new value.
    PlayerPrefsExtension::SetLong(PrefsKey(id), value);
    Entry(id) = value;
    SendResourceValueChanged(id, value);
}

void ResourcesManager::Add(const std::string& id, int64_t value) {
    StoreAndAnnounce(id, SaturatingAdd(Entry(id), value));
}

void ResourcesManager::OverrideValue(const std::string& id, int64_t value) { StoreAndAnnounce(id, value); }

bool ResourcesManager::Purchase(const std::string& id, int64_t cost) {
    const int64_t current = Entry(id);
    if (current < cost) return false;
    // A balance of 100 pays a cost of 100 and ends at 0. The lowest int64_t has no positive
    // counterpart, so negating it would overflow; 0 is added instead.
    StoreAndAnnounce(id, SaturatingAdd(current, cost == std::numeric_limits<int64_t>::min() ? 0 : -cost));
    return true;
}

bool ResourcesManager::CanAfford(const std::string& id, int64_t cost) { return Entry(id) >= cost; }

} // namespace VTGameplay
