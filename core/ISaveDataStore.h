#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VTCore {

namespace SaveData {
class BucketBase;
} // namespace SaveData

/// The save-data store as the core sees it: typed values by key (and optional sub-key), kept
/// in memory and written on demand. The core creates it through Bootstrap's factory and
/// publishes it through CoreAccess; the store itself (buckets, documents) lives above the core
/// in savedata/, as the audio and haptics managers live in the kit, so the core never names it.
/// Main thread only.
class ISaveDataStore {
public:
    /// The game's hook for adding its own buckets after the core's.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        /// Appends new buckets to `bucketsToAdd`; the store takes ownership.
        virtual void CreateProjectBuckets(std::vector<std::unique_ptr<SaveData::BucketBase>>& bucketsToAdd) = 0;
    };

    virtual ~ISaveDataStore() = default;

    /// Creates the buckets (the game's through `del`, which may be null) and loads them. Once.
    virtual void Initialise(IDelegate* del) = 0;

    virtual int GetIntInternal(const std::string& key, int defaultValue, const std::string& subKey = "") const = 0;
    virtual void SetIntInternal(const std::string& key, int value, const std::string& subKey = "") = 0;
    virtual bool GetBoolInternal(const std::string& key, bool defaultValue, const std::string& subKey = "") const = 0;
    virtual void SetBoolInternal(const std::string& key, bool value, const std::string& subKey = "") = 0;
    virtual float GetFloatInternal(const std::string& key, float defaultValue,
                                   const std::string& subKey = "") const = 0;
    virtual void SetFloatInternal(const std::string& key, float value, const std::string& subKey = "") = 0;
    virtual std::string GetStringInternal(const std::string& key, const std::string& defaultValue,
                                          const std::string& subKey = "") const = 0;
    virtual void SetStringInternal(const std::string& key, const std::string& value,
                                   const std::string& subKey = "") = 0;
    virtual int64_t GetLongInternal(const std::string& key, int64_t defaultValue,
                                    const std::string& subKey = "") const = 0;
    virtual void SetLongInternal(const std::string& key, int64_t value, const std::string& subKey = "") = 0;
    /// The stored value when it is text, else null (absent, or of another type).
    virtual const std::string* GetTextInternal(const std::string& key, const std::string& subKey = "") const = 0;

    /// Removes the full key from its bucket when held; otherwise changes nothing.
    virtual void DeleteKey(const std::string& key, const std::string& subKey = "") = 0;
    /// Writes every changed bucket to the preferences store (no flush).
    virtual void SaveToDisk() = 0;
    /// SaveToDisk, then flushes the preferences store: one transaction.
    virtual void Save() = 0;
};

} // namespace VTCore
