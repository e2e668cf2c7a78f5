#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ISaveDataStore.h"
#include "savedata/BucketBase.h"
#include "savedata/SaveValue.h"
#include "savedata/SaveValueCodec.h"

namespace VTCore::SaveData {

/// The bucketed save-data store. It owns the buckets, keeps their values in memory and writes
/// every changed bucket to the preferences store (engine::PlayerPrefs) as one document.
///
/// Reads never fail: a key no bucket registers, or a value that has no clear meaning as the
/// type asked for, gives the caller's default; a value of another type whose meaning is clear
/// is read (an int stored as 3.0 or "3", a long as the number 12345 or the text "12345.0"). A
/// typed write over a value that its read could not make sense of first keeps that value under
/// "<full key>.corrupt-<n>" in the same bucket, so nothing unreadable is silently overwritten. A key whose full key is
/// absent from its bucket falls back (int, bool, float and string only) to a preferences entry named by the key alone.
/// Main thread only.
class SaveDataManager : public ISaveDataStore {
public:
    /// The game's hook for adding its own buckets after the core's.
    using IDelegate = ISaveDataStore::IDelegate;

    SaveDataManager() = default;
    ~SaveDataManager() override = default;
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    /// Creates the core's buckets, then the game's (`del` may be null), registers their keys
    /// and loads every bucket from the preferences store. Called once. The store does not own
    /// `del` and calls it only from here.
    void Initialise(IDelegate* del) override;

    virtual bool WantsServerTransfer() const { return false; }

    /// The bucket that registers `paramKey`, or null.
    BucketBase* GetBucketForKey(const std::string& paramKey) const;
    /// The bucket stored under `bucketKey`, or null.
    BucketBase* GetBucketByStorageKey(const std::string& bucketKey) const;
    /// Buckets in creation order.
    const std::vector<std::unique_ptr<BucketBase>>& Buckets() const { return m_buckets; }

    int GetIntInternal(const std::string& key, int defaultValue, const std::string& subKey = "") const override;
    void SetIntInternal(const std::string& key, int value, const std::string& subKey = "") override;
    /// Stored as int 1 or 0; true only for a stored 1.
    bool GetBoolInternal(const std::string& key, bool defaultValue, const std::string& subKey = "") const override;
    void SetBoolInternal(const std::string& key, bool value, const std::string& subKey = "") override;
    /// Any stored number reads as a float.
    float GetFloatInternal(const std::string& key, float defaultValue, const std::string& subKey = "") const override;
    void SetFloatInternal(const std::string& key, float value, const std::string& subKey = "") override;
    std::string GetStringInternal(const std::string& key, const std::string& defaultValue,
                                  const std::string& subKey = "") const override;
    void SetStringInternal(const std::string& key, const std::string& value, const std::string& subKey = "") override;
    /// Stored as decimal text. Text that means no whole number reads as 0; a stored number
    /// reads as itself when it is whole; any other value, or an absent one, reads as the
    /// default (no preferences fallback for longs).
    int64_t GetLongInternal(const std::string& key, int64_t defaultValue,
                            const std::string& subKey = "") const override;
    void SetLongInternal(const std::string& key, int64_t value, const std::string& subKey = "") override;

    /// The raw stored value, or null.
    const SaveValue* GetValue(const std::string& key, const std::string& subKey = "") const;
    /// Stores any value; a key no bucket registers is refused (logged, nothing stored).
    void SetValue(const std::string& key, const std::string& subKey, SaveValue value);

    /// Generic lists and dictionaries (encodings: SaveValueCodec). A missing or non-list value
    /// reads as empty.
    template <class T>
    std::vector<T> GetList(const std::string& key, const std::string& subKey = "") const {
        return SaveValueCodec::DecodeList<T>(GetValue(key, subKey));
    }
    template <class T>
    void SetList(const std::string& key, const std::vector<T>& value, const std::string& subKey = "") {
        SetValue(key, subKey, SaveValueCodec::EncodeList(value));
    }
    template <class K, class V>
    std::map<K, V> GetDictionary(const std::string& key, const std::string& subKey = "") const {
        return SaveValueCodec::DecodeDictionary<K, V>(GetValue(key, subKey));
    }
    template <class K, class V>
    void SetDictionary(const std::string& key, const std::map<K, V>& value, const std::string& subKey = "") {
        SetValue(key, subKey, SaveValueCodec::EncodeDictionary(value));
    }

    /// Removes the full key from its bucket when held; otherwise changes nothing.
    void DeleteKey(const std::string& key, const std::string& subKey = "") override;
    const std::string* GetTextInternal(const std::string& key, const std::string& subKey = "") const override;
    /// Removes `key` from its bucket and deletes a preferences entry of that name.
    void DeleteKeyInternal(const std::string& key);
    /// Every bucket empties itself, deletes its preferences entry and marks itself changed, so
    /// the next save writes empty documents. Backups of unreadable documents are kept.
    void DeleteAll();

    /// Writes every changed bucket to the preferences store (no flush).
    void SaveToDisk() override;
    /// SaveToDisk, then flushes the preferences store.
    void Save() override;

protected:
    virtual void CreateBuckets();
    virtual void TransferAnyDataBetweenBuckets();
    /// For CreateBuckets only. A bucket whose key is taken replaces the old one when
    /// `allowReplaceBucket`, and is dropped (logged) otherwise.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket);

private:
    void CreateBucketDictionary();
    void LoadFromDisk();
    BucketBase* BucketForWrite(const std::string& key) const;
    void KeepAsideIfUnreadable(const std::string& key, const std::string& subKey, bool (*readable)(const SaveValue&));

    IDelegate* m_delegate = nullptr;
    BucketBase::KeyBucketDict m_keyBucketDict;
    std::unordered_map<std::string, BucketBase*> m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
};

} // namespace VTCore::SaveData
