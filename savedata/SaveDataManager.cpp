#include "savedata/SaveDataManager.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "savedata/BucketAudio.h"
#include "savedata/BucketDevice.h"
#include "savedata/BucketHaptic.h"
#include "savedata/BucketUseStats.h"
#include "savedata/DecimalText.h"

namespace VTCore::SaveData {

using engine::PlayerPrefs;

void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    CreateBuckets();
    CreateBucketDictionary();
    LoadFromDisk();
}

void SaveDataManager::CreateBuckets() {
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
        m_storageKeyBucketDict[key] = bucket.get();
        m_buckets.push_back(std::move(bucket));
        return;
    }
    if (!allowReplaceBucket) {
        engine::Debug::LogWarning("SaveData: a second bucket \"" + key + "\" is ignored; the first one is used");
        return;
    }
    BucketBase* old = known->second;
    m_buckets.erase(std::remove_if(m_buckets.begin(), m_buckets.end(), [old](const auto& b) { return b.get() == old; }),
                    m_buckets.end());
    known->second = bucket.get();
    m_buckets.push_back(std::move(bucket));
}

void SaveDataManager::CreateBucketDictionary() {
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
}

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
    if (!bucket)
        engine::Debug::LogWarning("SaveData: key \"" + key + "\" belongs to no bucket; nothing is stored");
    return bucket;
}

const SaveValue* SaveDataManager::GetValue(const std::string& key, const std::string& subKey) const {
    const BucketBase* bucket = GetBucketForKey(key);
    return bucket ? bucket->GetValue(BucketBase::FullKey(key, subKey)) : nullptr;
}

void SaveDataManager::SetValue(const std::string& key, const std::string& subKey, SaveValue value) {
    if (BucketBase* bucket = BucketForWrite(key)) bucket->SetValue(BucketBase::FullKey(key, subKey), std::move(value));
}

int SaveDataManager::GetIntInternal(const std::string& key, int defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) {
        if (const int32_t* i = v->AsInt()) return *i;
        // A long in the int range can only come from a foreign writer; it is still that number.
        if (const int64_t* l = v->AsLong();
            l && *l >= std::numeric_limits<int32_t>::min() && *l <= std::numeric_limits<int32_t>::max())
            return static_cast<int>(*l);
        return defaultValue;
    }
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetIntInternal(const std::string& key, int value, const std::string& subKey) {
    SetValue(key, subKey, SaveValue(static_cast<int32_t>(value)));
}

bool SaveDataManager::GetBoolInternal(const std::string& key, bool defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) {
        if (const int32_t* i = v->AsInt()) return *i == 1;
        if (const int64_t* l = v->AsLong()) return *l == 1;
        if (const bool* b = v->AsBool()) return *b;
        return defaultValue;
    }
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1 : defaultValue;
}

void SaveDataManager::SetBoolInternal(const std::string& key, bool value, const std::string& subKey) {
    SetValue(key, subKey, SaveValue(static_cast<int32_t>(value ? 1 : 0)));
}

float SaveDataManager::GetFloatInternal(const std::string& key, float defaultValue, const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) {
        if (const float* f = v->AsFloat()) return *f;
        if (const int32_t* i = v->AsInt()) return static_cast<float>(*i);
        if (const int64_t* l = v->AsLong()) return static_cast<float>(*l);
        return defaultValue;
    }
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetFloat(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetFloatInternal(const std::string& key, float value, const std::string& subKey) {
    SetValue(key, subKey, SaveValue(value));
}

std::string SaveDataManager::GetStringInternal(const std::string& key, const std::string& defaultValue,
                                               const std::string& subKey) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const SaveValue* v = GetValue(key, subKey)) {
        const std::string* s = v->AsString();
        return s ? *s : defaultValue;
    }
    return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetStringInternal(const std::string& key, const std::string& value, const std::string& subKey) {
    SetValue(key, subKey, SaveValue(value));
}

int64_t SaveDataManager::GetLongInternal(const std::string& key, int64_t defaultValue, const std::string& subKey) const {
    const SaveValue* v = GetValue(key, subKey);
    if (!v) return defaultValue;
    const std::string* text = v->AsString();
    if (!text) return defaultValue;
    return DecimalText::ParseLong(*text).value_or(0);
}

void SaveDataManager::SetLongInternal(const std::string& key, int64_t value, const std::string& subKey) {
    SetValue(key, subKey, SaveValue(DecimalText::FromLong(value)));
}

void SaveDataManager::DeleteKey(const std::string& key, const std::string& subKey) {
    if (BucketBase* bucket = BucketForWrite(key)) bucket->DeleteKey(BucketBase::FullKey(key, subKey));
}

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
    SaveToDisk();
    PlayerPrefs::Save();
}

} // namespace VTCore::SaveData
