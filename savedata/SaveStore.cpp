/*
 * Sends each typed read, write, check and delete of a saved value to one of two stores, chosen by
 * the key's place. The preferences branch is tested first and never asks for the bucket store. The
 * bucket branch looks its store up anew on every call, so it works from the moment the boot
 * publishes one. Until then bucket reads answer the key's default and bucket writes are dropped
 * without a report. Set only hands values over; Commit is the step that asks for them to be
 * stored.
 */
#include "savedata/SaveStore.h"

#include "core/ServiceHub.h"
#include "engine/prefs/PlayerPrefs.h"
#include "savedata/DecimalText.h"
#include "savedata/SaveDataManager.h"

namespace VTCore::SaveData {

using engine::PlayerPrefs;

namespace {

// The store the boot published, or null before the boot (and in tests without one).
SaveDataManager* Buckets() {
    // Null covers two cases: there is no core yet, or the core's manager is absent or of another
    // class, where dynamic_cast yields null as well. One null test is therefore enough for
    // callers.
    CoreAccess* core = ServiceHub::Instance().Core();
    return core ? dynamic_cast<SaveDataManager*>(core->GetSaveDataManager()) : nullptr;
}

// A preferences entry keeps no sub-key of its own: the name is the key followed by it.
std::string PrefsName(const char* name, const std::string& subKey) { return subKey.empty() ? name : name + subKey; }

} // namespace

// A preferences entry gets name and sub-key joined with no separator, while the bucket store
// receives them as two arguments. In preferences, "a1" with sub-key "2" and "a" with sub-key "12"
// are thus the same entry, "a12".
int SaveStore::Get(const SaveKey<int>& key, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) return PlayerPrefs::GetInt(PrefsName(key.name, subKey), key.defaultValue);
    SaveDataManager* store = Buckets();
    return store ? store->GetIntInternal(key.name, key.defaultValue, subKey) : key.defaultValue;
}

// The default takes the same 1 or 0 form as a stored value, so a missing entry passes through the
// same test: a default of true becomes 1 and reads true, while a stored 2 reads false.
bool SaveStore::Get(const SaveKey<bool>& key, const std::string& subKey) {
    if (key.place == SavePlace::Prefs)
        return PlayerPrefs::GetInt(PrefsName(key.name, subKey), key.defaultValue ? 1 : 0) == 1;
    SaveDataManager* store = Buckets();
    return store ? store->GetBoolInternal(key.name, key.defaultValue, subKey) : key.defaultValue;
}

float SaveStore::Get(const SaveKey<float>& key, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) return PlayerPrefs::GetFloat(PrefsName(key.name, subKey), key.defaultValue);
    SaveDataManager* store = Buckets();
    return store ? store->GetFloatInternal(key.name, key.defaultValue, subKey) : key.defaultValue;
}

int64_t SaveStore::Get(const SaveKey<int64_t>& key, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        // With "" as the fallback, a missing entry and a stored empty text look alike, and both
        // lead to the key's default.
        const std::string text = PlayerPrefs::GetString(PrefsName(key.name, subKey), "");
        if (text.empty()) return key.defaultValue;
        // Text that does not parse gives 0 and not the default: with a default of 5, a missing
        // entry reads 5 but "abc" reads 0.
        return DecimalText::ParseLong(text).value_or(0);
    }
    SaveDataManager* store = Buckets();
    return store ? store->GetLongInternal(key.name, key.defaultValue, subKey) : key.defaultValue;
}

std::string SaveStore::Get(const SaveKey<std::string>& key, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) return PlayerPrefs::GetString(PrefsName(key.name, subKey), key.defaultValue);
    SaveDataManager* store = Buckets();
    return store ? store->GetStringInternal(key.name, key.defaultValue, subKey) : key.defaultValue;
}

void SaveStore::Set(const SaveKey<int>& key, int value, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        PlayerPrefs::SetInt(PrefsName(key.name, subKey), value);
    } else if (SaveDataManager* store = Buckets()) {
        store->SetIntInternal(key.name, value, subKey);
    }
}

void SaveStore::Set(const SaveKey<bool>& key, bool value, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        PlayerPrefs::SetInt(PrefsName(key.name, subKey), value ? 1 : 0);
    } else if (SaveDataManager* store = Buckets()) {
        store->SetBoolInternal(key.name, value, subKey);
    }
}

void SaveStore::Set(const SaveKey<float>& key, float value, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        PlayerPrefs::SetFloat(PrefsName(key.name, subKey), value);
    } else if (SaveDataManager* store = Buckets()) {
        store->SetFloatInternal(key.name, value, subKey);
    }
}

// The preferences entry is text, matching the GetString and ParseLong pair in the reader; changing
// one side alone would make stored values unreadable.
void SaveStore::Set(const SaveKey<int64_t>& key, int64_t value, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        PlayerPrefs::SetString(PrefsName(key.name, subKey), DecimalText::FromLong(value));
    } else if (SaveDataManager* store = Buckets()) {
        store->SetLongInternal(key.name, value, subKey);
    }
}

void SaveStore::Set(const SaveKey<std::string>& key, const std::string& value, const std::string& subKey) {
    if (key.place == SavePlace::Prefs) {
        PlayerPrefs::SetString(PrefsName(key.name, subKey), value);
    } else if (SaveDataManager* store = Buckets()) {
        store->SetStringInternal(key.name, value, subKey);
    }
}

bool SaveStore::Has(const char* name, SavePlace place, const std::string& subKey) {
    if (place == SavePlace::Prefs) return PlayerPrefs::HasKey(PrefsName(name, subKey));
    SaveDataManager* store = Buckets();
    // Without a bucket store the key counts as not stored, and the && keeps GetValue from being
    // called on null.
    return store && store->GetValue(name, subKey) != nullptr;
}

void SaveStore::Delete(const char* name, SavePlace place, const std::string& subKey) {
    if (place == SavePlace::Prefs) {
        PlayerPrefs::DeleteKey(PrefsName(name, subKey));
    } else if (SaveDataManager* store = Buckets()) {
        store->DeleteKey(name, subKey);
    }
}

// When the bucket store exists, its Save is the only call made, so pending preferences entries
// rely on it to flush them too.
void SaveStore::Commit() {
    if (SaveDataManager* store = Buckets()) {
        store->Save();
    } else {
        // Without the bucketed store the direct keys are still the preferences store's.
        PlayerPrefs::Save();
    }
}

} // namespace VTCore::SaveData
