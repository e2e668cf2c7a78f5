#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "savedata/BucketBase.h"
#include "savedata/SaveDataManager.h"

namespace savetest {

using VTCore::SaveData::BucketBase;
using VTCore::SaveData::SaveDataManager;

/// A bucket with the keys it is given, standing in for a game's bucket.
class KeyedBucket : public BucketBase {
public:
    KeyedBucket(std::string bucketKey, std::vector<std::string> keys)
        : m_bucketKey(std::move(bucketKey)), m_keys(std::move(keys)) {}
    void AddKeys(KeyBucketDict& dict) override {
        BucketBase::AddKeys(dict);
        for (const auto& k : m_keys) AddKey(dict, k);
    }
    std::string GetBucketKey() const override { return m_bucketKey; }

private:
    std::string m_bucketKey;
    std::vector<std::string> m_keys;
};

/// Two game buckets: "BUCKET_TEST_A" (money, level, upgrade_level) and "BUCKET_TEST_B" (flag).
class TestDelegate : public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<KeyedBucket>("BUCKET_TEST_A",
                                                        std::vector<std::string>{"money", "level", "upgrade_level"}));
        buckets.push_back(std::make_unique<KeyedBucket>("BUCKET_TEST_B", std::vector<std::string>{"flag"}));
    }
};

/// A memory-only preferences store (emptied per test) and a captured log.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        m_sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        engine::Debug::RemoveSink(m_sink);
        engine::PlayerPrefs::Close();
    }
    /// A fresh store over the current preferences, as at the next boot.
    std::unique_ptr<SaveDataManager> Boot() {
        auto store = std::make_unique<SaveDataManager>();
        store->Initialise(&m_delegate);
        return store;
    }
    bool LogMentions(const std::string& a, const std::string& b = "") const {
        for (const auto& line : m_log)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

    TestDelegate m_delegate;
    std::vector<std::string> m_log;
    int m_sink = 0;
};

} // namespace savetest
