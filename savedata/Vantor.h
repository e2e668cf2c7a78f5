#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/IAudioManager.h"
#include "core/IHapticsManager.h"
#include "savedata/SaveDataManager.h"

/// The core services by their kit names: saved values, audio and haptics. A static class with
/// no state; saved values forward to SaveStore (the one typed store), the rest to
/// ServiceHub::Instance()'s core, audio or haptics access. The game's own code keeps its
/// values through SaveStore and typed keys.
///
/// `bucketKey` is the registered key (such as "simple_bank_money"), not the bucket's storage
/// name; `subKey` is appended to it without a separator. Before the boot component has
/// published the services, reads return their defaults and everything else does nothing.
class Vantor {
public:
    Vantor() = delete;

    static int GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey = "");
    static void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
    /// Reads the int (default 0), stores it plus `increment` and returns the new value.
    static int IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey = "", int increment = 1);
    static float GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey = "");
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    static bool GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey = "");
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey = "");
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    static std::string GetString(const std::string& bucketKey, const std::string& defaultValue,
                                 const std::string& subKey = "");
    static void SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey = "");

    template <class T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") {
        VTCore::SaveData::SaveDataManager* store = Store();
        return store ? store->GetList<T>(bucketKey, subKey) : std::vector<T>();
    }
    template <class T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& value, const std::string& subKey = "") {
        if (VTCore::SaveData::SaveDataManager* store = Store()) store->SetList(bucketKey, value, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") {
        VTCore::SaveData::SaveDataManager* store = Store();
        return store ? store->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>();
    }
    template <class K, class V>
    static void SetDictionary(const std::string& bucketKey, const std::map<K, V>& value,
                              const std::string& subKey = "") {
        if (VTCore::SaveData::SaveDataManager* store = Store()) store->SetDictionary(bucketKey, value, subKey);
    }

    /// Writes every changed bucket to the preferences store, then flushes it to storage.
    static void Save();

    /// `delay` counts output samples at 44,100 per second.
    static void PlaySFX(const VTAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                        bool looping = false, std::function<void()> callback = {},
                        int channel = VTCore::IAudioManager::CHANNEL_SFX, float pitch = 1.0f);
    static void PlayMusic(const VTAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                          bool looping = false, std::function<void()> callback = {},
                          int channel = VTCore::IAudioManager::CHANNEL_MUSIC, float pitch = 1.0f);
    static void PlayOneShotSFX(const VTAudio::AudioClipReference& clip, float volume = 1.0f,
                               int channel = VTCore::IAudioManager::CHANNEL_SFX, float pitch = 1.0f);

    static void TriggerHaptics(VTCore::IHapticsManager::HapticType type);

    /// Without the core UI the callback runs at once.
    static void ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText = "");
    static bool CheckCanPlay(const std::function<void()>& closeCallback = {});
    static bool IsInAirplaneMode();

private:
    /// The published save-data store, or null.
    static VTCore::SaveData::SaveDataManager* Store();
};
