/*
 * Routes typed reads and writes by key to the bucket that registered the key, and moves bucket
 * contents between memory and the preferences store. Initialise must come first, because it builds
 * both lookup tables and loads the values; before that, reads give defaults and writes are
 * refused. A typed setter first sets aside an old value its reader cannot interpret, then changes
 * the bucket in memory; the new value reaches the preferences store with SaveToDisk, and Save also
 * flushes it. Both tables hold plain pointers to buckets that m_buckets owns.
 */
#include "savedata/SaveDataManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <limits>

#include "engine/math/NumberText.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "savedata/BucketAudio.h"
#include "savedata/BucketDevice.h"
#include "savedata/BucketHaptic.h"
#include "savedata/BucketUseStats.h"
#include "savedata/DecimalText.h"

namespace VTCore::SaveData {

using engine::PlayerPrefs;

namespace {

// Readers of a stored value as each type. Any stored form whose meaning is clear is read (an
// int kept as 3.0 or "3", money kept as the number 12345 or the text "12345.0"); nothing for a
// value that has none.

template <class Int>
std::optional<Int> Integral(double v) {
    // The upper bound is exclusive: the largest long is not exactly a double.
    if (!(v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          v < -static_cast<double>(std::numeric_limits<Int>::min())) ||
        std::trunc(v) != v)
        return std::nullopt;
    // Only whole values inside the range arrive here: NaN fails the comparisons, and 3.5 differs
    // from its truncation. Without those checks the cast could be undefined behaviour.
    return static_cast<Int>(v);
}

std::optional<int64_t> ReadLong(const SaveValue& v) {
    if (const std::string* text = v.AsString()) {
        // Exact parsing comes first because a double would round large longs: "9007199254740993"
        // would become 9007199254740992.
        if (std::optional<int64_t> l = DecimalText::ParseLong(*text)) return l;
        // Text such as "9223372036854775808", one above the largest long, also lands here and is
        // rejected by the exclusive bound in Integral.
        if (std::optional<double> d = engine::ParseNumberText(*text)) return Integral<int64_t>(*d);
        return std::nullopt;
    }
    if (const int32_t* i = v.AsInt()) return *i;
    if (const int64_t* l = v.AsLong()) return *l;
    if (const float* f = v.AsFloat()) return Integral<int64_t>(*f);
    return std::nullopt;
}

// Goes through ReadLong so that ints accept the same stored forms; 3000000000 is a valid long but
// gives nothing here instead of wrapping.
std::optional<int32_t> ReadInt(const SaveValue& v) {
    std::optional<int64_t> l = ReadLong(v);
    if (!l || *l < std::numeric_limits<int32_t>::min() || *l > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*l);
}

std::optional<float> ReadFloat(const SaveValue& v) {
    if (const float* f = v.AsFloat()) return *f;
    // A float has 24 significant bits, so large whole numbers are rounded: 16777217 reads as
    // 16777216.
    if (const int32_t* i = v.AsInt()) return static_cast<float>(*i);
    if (const int64_t* l = v.AsLong()) return static_cast<float>(*l);
    if (const std::string* text = v.AsString())
        if (std::optional<double> d = engine::ParseNumberText(*text)) return static_cast<float>(*d);
    return std::nullopt;
}

std::optional<bool> ReadBool(const SaveValue& v) {
    if (const bool* b = v.AsBool()) return *b;
    // A whole number other than 1 counts as a readable false, so SetBoolInternal replaces a stored
    // 2 without keeping a backup.
    if (v.AsInt() || v.AsLong()) return ReadLong(v) == 1;
    return std::nullopt;
}

} // namespace

void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    // The order matters: buckets must exist before they can register keys, and the transfer step
    // inside LoadFromDisk needs the finished key dictionary.
    CreateBuckets();
    CreateBucketDictionary();
    LoadFromDisk();
}

void SaveDataManager::CreateBuckets() {
    // The core's buckets go in first, so a project bucket that reuses one of their storage keys is
    // the one dropped.
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    if (!m_delegate) return;
    std::vector<std::unique_ptr<BucketBase>> projectBuckets;
    m_delegate->CreateProjectBuckets(projectBuckets);
    for (auto& bucket : projectBuckets)
        if (bucket) AddBucket(std::move(bucket), false);
}

void SaveDataManager::TransferAnyDataBetweenBuckets() {
    for (auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket(m_keyBucketDict);
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    const std::string key = bucket->GetBucketKey();
    auto known = m_storageKeyBucketDict.find(key);
    if (known == m_storageKeyBucketDict.end()) {
        // The pointer is taken before the move below, which leaves `bucket` null.
        m_storageKeyBucketDict[key] = bucket.get();
        m_buckets.push_back(std::move(bucket));
        return;
    }
    if (!allowReplaceBucket) {
        engine::Debug::LogWarning("SaveData: a second bucket \"" + key + "\" is ignored; the first one is used");
        return;
    }
    // Replacing destroys the old bucket and puts the new one at the end of the list. It must
    // happen before CreateBucketDictionary, because m_keyBucketDict is not updated here and would
    // keep a dangling pointer.
    BucketBase* old = known->second;
    m_buckets.erase(std::remove_if(m_buckets.begin(), m_buckets.end(), [old](const auto& b) { return b.get() == old; }),
                    m_buckets.end());
    known->second = bucket.get();
    m_buckets.push_back(std::move(bucket));
}

void SaveDataManager::CreateBucketDictionary() {
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
}

// Each pass finishes for all buckets before the next begins: a transfer may touch any bucket, so
// all must be loaded, and old keys are removed only after they have had the chance to move.
void SaveDataManager::LoadFromDisk() {
    for (auto& bucket : m_buckets) bucket->LoadFromDisk();
    TransferAnyDataBetweenBuckets();
    for (auto& bucket : m_buckets) bucket->RemoveAnyOldKeys();
}

BucketBase* SaveDataManager::GetBucketForKey(const std::string& paramKey) const {
    auto it = m_keyBucketDict.find(paramKey);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::GetBucketByStorageKey(const std::string& bucketKey) const {
    auto it = m_storageKeyBucketDict.find(bucketKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::BucketForWrite(const std::string& key) const {
    BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) engine::Debug::LogWarning("SaveData: key \"" + key + "\" belongs to no bucket; nothing is stored");
    return bucket;
}

const SaveValue* SaveDataManager::GetValue(const std::string& key, const std::string& subKey) const {
    const BucketBase* bucket = GetBucketForKey(key);
    // The bucket is found by the bare key and the value by the full key, so registering
    // "upgrade_level" is enough for every sub-key under it.
    return bucket ? bucket->GetValue(BucketBase::FullKey(key, subKey)) : nullptr;
}

const std::string* SaveDataManager::GetTextInternal(const std::string& key, const std::string& subKey) const {
    const SaveValue* v = GetValue(key, subKey);
    return v ? v->AsString() : nullptr;
}

void SaveDataManager::SetValue(const std::string& key, const std::string& subKey, SaveValue value) {
    if (BucketBase* bucket = BucketForWrite(key)) bucket->SetValue(BucketBase::FullKey(key, subKey), std::move(value));
}

// Has to run before the setter stores its value, which would replace the old one. For an
// unregistered key it does nothing; the SetValue that follows logs the refusal.
void SaveDataManager::KeepAsideIfUnreadable(const std::string& key, const std::string& subKey,
                                            bool (*readable)(const SaveValue&)) {
    BucketBase* bucket = GetBucketForKey(key);
    const std::string fullKey = BucketBase::FullKey(key, subKey);
    const SaveValue* old = bucket ? bucket->GetValue(fullKey) : nullptr;
    if (!old || readable(*old)) return;
    // The first free backup name, or one that already holds this very value.
    std::string backupKey;
    // If ".corrupt-1" holds a different value, the copy goes to ".corrupt-2"; if it holds the same
    // value, that name is reused and repeated writes add no further copies.
    for (int n = 1;; ++n) {
        backupKey = fullKey + ".corrupt-" + std::to_string(n);
        const SaveValue* existing = bucket->GetValue(backupKey);
        if (!existing || *existing == *old) break;
    }
    engine::Debug::LogError("SaveData: \"" + fullKey + "\" in bucket \"" + bucket->GetBucketKey() + "\" held a " +
                            SaveValue::KindName(old->GetKind()) + " value that could not be read; it is kept under \"" +
                            backupKey + "\"");
    // Written straight to the bucket, since the backup name is not looked up in the key
    // dictionary. The by-value parameter copies `*old` before the table changes.
    bucket->SetValue(backupKey, *old);
}

int SaveDataManager::GetIntInternal(const std::string& key, int defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    // A value that is present but unreadable gives the default at once; the preferences fallback
    // is only for an absent one.
    if (const SaveValue* v = GetValue(key, subKey)) return ReadInt(*v).value_or(defaultValue);
    // The fallback ignores `subKey`, so every absent sub-key of one key reads the same preferences
    // entry.
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetIntInternal(const std::string& key, int value, const std::string& subKey) {
    // The test is the same reader the getter uses, so exactly the values GetIntInternal would
    // answer with its default are set aside.
    KeepAsideIfUnreadable(key, subKey, [](const SaveValue& v) { return ReadInt(v).has_value(); });
    SetValue(key, subKey, SaveValue(static_cast<int32_t>(value)));
}

bool SaveDataManager::GetBoolInternal(const std::string& key, bool defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) return ReadBool(*v).value_or(defaultValue);
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1 : defaultValue;
}

void SaveDataManager::SetBoolInternal(const std::string& key, bool value, const std::string& subKey) {
    KeepAsideIfUnreadable(key, subKey, [](const SaveValue& v) { return ReadBool(v).has_value(); });
    SetValue(key, subKey, SaveValue(static_cast<int32_t>(value ? 1 : 0)));
}

float SaveDataManager::GetFloatInternal(const std::string& key, float defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) return ReadFloat(*v).value_or(defaultValue);
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetFloat(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetFloatInternal(const std::string& key, float value, const std::string& subKey) {
    KeepAsideIfUnreadable(key, subKey, [](const SaveValue& v) { return ReadFloat(v).has_value(); });
    SetValue(key, subKey, SaveValue(value));
}

std::string SaveDataManager::GetStringInternal(const std::string& key, const std::string& defaultValue,
                                               const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) {
        const std::string* s = v->AsString();
        // Numbers are not turned into text: a stored int 5 gives the default.
        return s ? *s : defaultValue;
    }
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetStringInternal(const std::string& key, const std::string& value, const std::string& subKey) {
    // A stored number is set aside as well, because the string getter could not return it.
    KeepAsideIfUnreadable(key, subKey, [](const SaveValue& v) { return v.AsString() != nullptr; });
    SetValue(key, subKey, SaveValue(value));
}

int64_t SaveDataManager::GetLongInternal(const std::string& key, int64_t defaultValue,
                                         const std::string& subKey) const {
    // No separate bucket check is needed: an unregistered key gives null here, and longs have no
    // preferences fallback.
    const SaveValue* v = GetValue(key, subKey);
    if (!v) return defaultValue;
    if (std::optional<int64_t> l = ReadLong(*v)) return *l;
    // Text that means no number reads as 0; any other value as the default.
    return v->AsString() ? 0 : defaultValue;
}

void SaveDataManager::SetLongInternal(const std::string& key, int64_t value, const std::string& subKey) {
    // Text such as "abc" reads as 0 in GetLongInternal but still fails this test, so it is kept
    // before being overwritten.
    KeepAsideIfUnreadable(key, subKey, [](const SaveValue& v) { return ReadLong(v).has_value(); });
    SetValue(key, subKey, SaveValue(DecimalText::FromLong(value)));
}

void SaveDataManager::DeleteKey(const std::string& key, const std::string& subKey) {
    if (BucketBase* bucket = BucketForWrite(key)) bucket->DeleteKey(BucketBase::FullKey(key, subKey));
}

// Both places are cleared, because with only the bucket's value gone a later int, bool, float or
// string read would fall back to the preferences entry. Values under sub-keys stay.
void SaveDataManager::DeleteKeyInternal(const std::string& key) {
    if (BucketBase* bucket = GetBucketForKey(key)) bucket->DeleteKey(key);
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

void SaveDataManager::DeleteAll() {
    for (auto& bucket : m_buckets) bucket->DeleteAll();
}

void SaveDataManager::SaveToDisk() {
    for (auto& bucket : m_buckets) bucket->SaveToDisk();
}

void SaveDataManager::Save() {
    // The documents must be in the preferences store before the flush, or it would miss the latest
    // changes.
    SaveToDisk();
    PlayerPrefs::Save();
}

} // namespace VTCore::SaveData
