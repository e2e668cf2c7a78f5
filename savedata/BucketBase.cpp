/*
 * Keeps a bucket's values in memory and moves them to and from one preferences entry. Loading
 * decodes that entry into the table, or copies it to a backup name when it cannot be read, then
 * runs the bucket's own hook. Changes only touch the table and raise a flag; SaveToDisk encodes
 * and writes the table when the flag is up.
 */
#include "savedata/BucketBase.h"

#include <optional>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "savedata/BucketDocument.h"

namespace VTCore::SaveData {
namespace {

using engine::PlayerPrefs;

/// A preferences entry copied as it is, whatever its type.
struct PrefsCopy {
    // Only the field matching `type` is filled by Read; the others keep these defaults, which lets
    // operator== compare all of them.
    PlayerPrefs::Type type = PlayerPrefs::Type::String;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;

    static std::optional<PrefsCopy> Read(const std::string& key) {
        std::optional<PlayerPrefs::Type> type = PlayerPrefs::GetType(key);
        if (!type) return std::nullopt;
        PrefsCopy c;
        c.type = *type;
        if (*type == PlayerPrefs::Type::Int) c.intValue = PlayerPrefs::GetInt(key);
        if (*type == PlayerPrefs::Type::Float) c.floatValue = PlayerPrefs::GetFloat(key);
        if (*type == PlayerPrefs::Type::String) c.text = PlayerPrefs::GetString(key);
        return c;
    }
    void Write(const std::string& key) const {
        if (type == PlayerPrefs::Type::Int) PlayerPrefs::SetInt(key, intValue);
        if (type == PlayerPrefs::Type::Float) PlayerPrefs::SetFloat(key, floatValue);
        if (type == PlayerPrefs::Type::String) PlayerPrefs::SetString(key, text);
    }
    bool operator==(const PrefsCopy& o) const {
        return type == o.type && intValue == o.intValue && floatValue == o.floatValue && text == o.text;
    }
};

} // namespace

// The hooks do nothing by default, so a bucket overrides just those it needs.
void BucketBase::AddKeys(KeyBucketDict&) {}
void BucketBase::RemoveAnyOldKeys() {}
void BucketBase::TransferAnyKeysToAnotherBucket(const KeyBucketDict&) {}
void BucketBase::ProcessDataFromDisk() {}

std::string BucketBase::FullKey(const std::string& key, const std::string& subKey) { return key + subKey; }

const SaveValue* BucketBase::GetValue(const std::string& fullKey) const {
    auto it = m_data.find(fullKey);
    return it == m_data.end() ? nullptr : &it->second;
}

// The flag goes up even when the new value equals the old one.
void BucketBase::SetValue(const std::string& fullKey, SaveValue value) {
    m_data[fullKey] = std::move(value);
    m_needsSaveToDisk = true;
}

bool BucketBase::DeleteKey(const std::string& fullKey) {
    if (m_data.erase(fullKey) == 0) return false;
    m_needsSaveToDisk = true;
    return true;
}

// Because the flag is raised, the next SaveToDisk creates the entry again, holding whatever the
// table has by then.
void BucketBase::DeleteAll() {
    m_data.clear();
    PlayerPrefs::DeleteKey(GetBucketKey());
    m_needsSaveToDisk = true;
}

void BucketBase::AddKey(KeyBucketDict& keyBucketDict, const std::string& key) {
    // emplace leaves an existing entry alone, so the first owner stays. Registering a key twice
    // from the same bucket is silent.
    auto [it, added] = keyBucketDict.emplace(key, this);
    if (!added && it->second != this)
        engine::Debug::LogError("SaveData: key \"" + key + "\" of bucket \"" + GetBucketKey() +
                                "\" is already registered by bucket \"" + it->second->GetBucketKey() +
                                "\"; it stays with the first");
}

void BucketBase::LoadFromDisk() {
    const std::string bucketKey = GetBucketKey();
    std::optional<PlayerPrefs::Type> type = PlayerPrefs::GetType(bucketKey);
    // Cleared before decoding, so a missing or unreadable entry leaves no values from an earlier
    // load.
    m_data.clear();
    if (type && *type != PlayerPrefs::Type::String) {
        KeepUnreadableDocument("the preferences entry is a number, not a document");
    } else if (type) {
        BucketDocument::DecodeResult result = BucketDocument::Decode(PlayerPrefs::GetString(bucketKey));
        if (result.table)
            m_data = std::move(*result.table);
        else
            KeepUnreadableDocument(result.error);
    }
    // Runs on every path, also after a failed load, so an override must cope with an empty table.
    ProcessDataFromDisk();
}

// Copies the stored entry with its type, so a number is kept as a number. The entry under the
// bucket key itself stays until a later save replaces it.
void BucketBase::KeepUnreadableDocument(const std::string& reason) {
    const std::string bucketKey = GetBucketKey();
    std::optional<PrefsCopy> original = PrefsCopy::Read(bucketKey);
    if (!original) return;
    // The first free backup name; a backup already holding this very text is reused, so a
    // document that stays unreadable across boots is not copied again and again.
    std::string backupKey;
    bool alreadyKept = false;
    // Numbers are tried from 1 up. If ".corrupt-1" holds other content and ".corrupt-2" is free,
    // the copy goes to 2; if ".corrupt-1" already equals the entry, nothing is written and the log
    // names that one.
    for (int n = 1;; ++n) {
        backupKey = bucketKey + ".corrupt-" + std::to_string(n);
        std::optional<PrefsCopy> existing = PrefsCopy::Read(backupKey);
        if (!existing) break;
        if (*existing == *original) {
            alreadyKept = true;
            break;
        }
    }
    if (!alreadyKept) original->Write(backupKey);
    engine::Debug::LogError("SaveData: bucket \"" + bucketKey + "\" could not be read (" + reason +
                            "); it starts empty and the stored text is kept under \"" + backupKey + "\"");
}

void BucketBase::SaveToDisk() {
    if (!m_needsSaveToDisk) return;
    // The size is that of the JSON text before packing, since a load limits the unpacked table and
    // the stored document separately.
    size_t tableBytes = 0;
    const std::string document = BucketDocument::Encode(m_data, &tableBytes);
    // Still written: the newest values are kept, and the next load sets the text aside.
    if (tableBytes > BucketDocument::MAX_TABLE_BYTES || document.size() > BucketDocument::MAX_DOCUMENT_BYTES)
        engine::Debug::LogError("SaveData: bucket \"" + GetBucketKey() + "\" holds " + std::to_string(tableBytes) +
                                " bytes, more than a load accepts; it will be set aside when next read");
    PlayerPrefs::SetString(GetBucketKey(), document);
    m_needsSaveToDisk = false;
}

} // namespace VTCore::SaveData
