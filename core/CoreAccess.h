#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ISaveDataStore.h"
#include "core/UseStatsManager.h"
#include "core/services/CoreUI.h"
#include "core/services/DeviceSettingsManager.h"
#include "core/services/LocalPushNotification.h"
#include "core/services/NetworkSettingsManager.h"
#include "engine/scene/Ref.h"

namespace VTCore {

/// The hub's door to the core services: saved values by key (and optional sub-key), use
/// statistics, device facts, notifications, the core UI and the network checks.
///
/// Every service may be absent; then reads return the caller's default and writes do nothing.
/// The access shares ownership of the plain services; the device settings component is held
/// weakly (the engine owns it).
class CoreAccess {
public:
    CoreAccess(std::shared_ptr<ISaveDataStore> saveDataManager, std::shared_ptr<UseStatsManager> useStatsManager,
               DeviceSettingsManager* deviceSettingsManager,
               std::shared_ptr<LocalPushNotification> localPushNotification, std::shared_ptr<CoreUI> coreUI,
               std::shared_ptr<NetworkSettingsManager> networkSettingsManager);

    // --- Saved values (the store's read and write rules) ---
    int GetInt(const std::string& key, int defaultValue, const std::string& subKey = "") const;
    void SetInt(const std::string& key, int value, const std::string& subKey = "");
    bool GetBool(const std::string& key, bool defaultValue, const std::string& subKey = "") const;
    void SetBool(const std::string& key, bool value, const std::string& subKey = "");
    float GetFloat(const std::string& key, float defaultValue, const std::string& subKey = "") const;
    void SetFloat(const std::string& key, float value, const std::string& subKey = "");
    std::string GetString(const std::string& key, const std::string& defaultValue,
                          const std::string& subKey = "") const;
    void SetString(const std::string& key, const std::string& value, const std::string& subKey = "");
    int64_t GetLong(const std::string& key, int64_t defaultValue, const std::string& subKey = "") const;
    void SetLong(const std::string& key, int64_t value, const std::string& subKey = "");
    void DeleteKey(const std::string& key, const std::string& subKey = "");
    /// Writes every changed bucket, then flushes the preferences store.
    void SaveBucketData();

    // --- Services ---
    ISaveDataStore* GetSaveDataManager() const { return m_saveDataManager.get(); }
    UseStatsManager* GetUseStats() const { return m_useStatsManager.get(); }
    DeviceSettingsManager* GetDeviceSettings() const { return m_deviceSettingsManager.Get(); }
    LocalPushNotification* GetLocalPushNotification() const { return m_localPushNotification.get(); }
    CoreUI* GetCoreUI() const { return m_coreUI.get(); }
    NetworkSettingsManager* GetNetworkSettings() const { return m_networkSettingsManager.get(); }

    std::string GetLanguageCode() const;
    std::string GetRegion() const;
    /// The transform pop-ups go under, or null.
    engine::Transform* GetCoreCanvas() const;
    void ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText = "");
    /// Whether the game may start (true without a network service).
    bool CheckCanPlay(const std::function<void()>& closeCallback = {}) const;
    bool IsInAirplaneMode() const;

private:
    std::shared_ptr<ISaveDataStore> m_saveDataManager;
    std::shared_ptr<UseStatsManager> m_useStatsManager;
    engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::shared_ptr<LocalPushNotification> m_localPushNotification;
    std::shared_ptr<CoreUI> m_coreUI;
    std::shared_ptr<NetworkSettingsManager> m_networkSettingsManager;
};

} // namespace VTCore
