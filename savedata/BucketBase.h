#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "savedata/SaveValue.h"

namespace VTCore::SaveData {

/// A named group of saved values, stored as one document in the preferences store under the
/// bucket's key (GetBucketKey). Values are kept under full keys (key followed directly by the
/// optional sub-key). Every write or removal sets the changed flag; a save to disk clears it.
class BucketBase {
public:
    /// Registered key -> the bucket that owns it. The store owns the buckets; the dictionary
    /// only refers to them.
    using KeyBucketDict = std::unordered_map<std::string, BucketBase*>;

    BucketBase() = default;
    virtual ~BucketBase() = default;
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    /// Enters every key this bucket owns. Overrides call the base first, then add their keys.
    virtual void AddKeys(KeyBucketDict& keyBucketDict);
    virtual void RemoveAnyOldKeys();
    virtual void TransferAnyKeysToAnotherBucket(const KeyBucketDict& keyBucketDict);
    /// The bucket's storage name in the preferences store.
    virtual std::string GetBucketKey() const = 0;
    /// Runs after each load.
    virtual void ProcessDataFromDisk();

    /// `key` directly followed by `subKey` (no separator); `key` alone when `subKey` is empty.
    static std::string FullKey(const std::string& key, const std::string& subKey);

    /// The value under a full key, or null.
    const SaveValue* GetValue(const std::string& fullKey) const;
    bool HasKey(const std::string& fullKey) const { return GetValue(fullKey) != nullptr; }
    void SetValue(const std::string& fullKey, SaveValue value);
    /// Removes the full key when held (and marks the bucket changed); otherwise changes nothing.
    bool DeleteKey(const std::string& fullKey);
    /// Empties the table, deletes the bucket's own preferences entry and marks it changed.
    void DeleteAll();

    const SaveTable& Data() const { return m_data; }
    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }

    /// Replaces the table by the stored document. An unreadable document leaves the table
    /// empty; its text is copied to "<bucket key>.corrupt-<n>" (a new n each time a different
    /// text is found, so no backup is ever overwritten) and the log names the bucket.
    void LoadFromDisk();
    /// When changed: writes the document under the bucket key and clears the flag.
    void SaveToDisk();

protected:
    /// Registers one key for this bucket. A key already owned by another bucket stays with
    /// the first; the clash is logged.
    void AddKey(KeyBucketDict& keyBucketDict, const std::string& key);

    SaveTable m_data;
    /// Keys a bucket class wants removed at load (for its own RemoveAnyOldKeys).
    std::set<std::string> m_keysToRemove;
    bool m_needsSaveToDisk = false;

private:
    void KeepUnreadableDocument(const std::string& reason);
};

} // namespace VTCore::SaveData
