#pragma once
#include <cstdint>
#include <string>

namespace VTCore::SaveData {

/// Where a saved key lives: in a bucket of the save-data store (written as the bucket's
/// document), or as an entry of the preferences store itself.
enum class SavePlace { Bucket, Prefs };

/// A saved key with the type of its value, its default and its place, declared once by the
/// code that owns the value, so that every read and write of it agrees on all three.
template <class T>
struct SaveKey {
    const char* name;
    T defaultValue;
    SavePlace place = SavePlace::Bucket;
};

/// The one typed door to saved values, for both places. Reads never fail: a missing store, an
/// unregistered key or a missing value gives the key's default. Writes stay in memory (the
/// buckets, the preferences store's pending changes) until Commit, which puts everything
/// written so far on storage in one transaction. Main thread only.
///
/// Encodings, as the stored files already hold them: in a bucket, the store's own rules (a
/// long as decimal text); in the preferences store, ints and floats as such, a bool as int 1
/// or 0 (true only for 1), a long as decimal text (empty reads as the default, text that is no
/// number as 0).
class SaveStore {
public:
    SaveStore() = delete;

    static int Get(const SaveKey<int>& key, const std::string& subKey = "");
    static bool Get(const SaveKey<bool>& key, const std::string& subKey = "");
    static float Get(const SaveKey<float>& key, const std::string& subKey = "");
    static int64_t Get(const SaveKey<int64_t>& key, const std::string& subKey = "");
    static std::string Get(const SaveKey<std::string>& key, const std::string& subKey = "");

    static void Set(const SaveKey<int>& key, int value, const std::string& subKey = "");
    static void Set(const SaveKey<bool>& key, bool value, const std::string& subKey = "");
    static void Set(const SaveKey<float>& key, float value, const std::string& subKey = "");
    static void Set(const SaveKey<int64_t>& key, int64_t value, const std::string& subKey = "");
    static void Set(const SaveKey<std::string>& key, const std::string& value, const std::string& subKey = "");

    /// Whether a value is stored under the key (and sub-key) in its place.
    template <class T>
    static bool Has(const SaveKey<T>& key, const std::string& subKey = "") {
        return Has(key.name, key.place, subKey);
    }
    /// Removes the stored value; nothing changes when there is none.
    template <class T>
    static void Delete(const SaveKey<T>& key, const std::string& subKey = "") {
        Delete(key.name, key.place, subKey);
    }

    /// Writes every changed bucket's document and flushes the preferences store: what was
    /// written in both places reaches storage together, or (a full disk) none of it does.
    static void Commit();

private:
    static bool Has(const char* name, SavePlace place, const std::string& subKey);
    static void Delete(const char* name, SavePlace place, const std::string& subKey);
};

} // namespace VTCore::SaveData
