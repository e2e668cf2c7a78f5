/*
 * Forwards each call to one of the services handed over at construction and supplies a fallback
 * answer when that service is absent, so these calls work however many services were built.
 * Saved-value calls reach the store with key and sub-key unchanged, language and region come from
 * the device settings component, and the rest ask the core UI or the network service. No result is
 * cached, and the set of services is fixed once the object exists.
 */
#include "core/CoreAccess.h"

namespace VTCore {

CoreAccess::CoreAccess(std::shared_ptr<ISaveDataStore> saveDataManager,
                       std::shared_ptr<UseStatsManager> useStatsManager, DeviceSettingsManager* deviceSettingsManager,
                       std::shared_ptr<LocalPushNotification> localPushNotification, std::shared_ptr<CoreUI> coreUI,
                       std::shared_ptr<NetworkSettingsManager> networkSettingsManager)
    : m_saveDataManager(std::move(saveDataManager)),
      m_useStatsManager(std::move(useStatsManager)),
      m_deviceSettingsManager(deviceSettingsManager),
      m_localPushNotification(std::move(localPushNotification)),
      m_coreUI(std::move(coreUI)),
      m_networkSettingsManager(std::move(networkSettingsManager)) {}

// With no store, GetInt("level", 3) yields 3, so the result cannot tell a caller whether a store
// exists.
int CoreAccess::GetInt(const std::string& key, int defaultValue, const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetIntInternal(key, defaultValue, subKey) : defaultValue;
}
// Without a store the value is dropped silently, and a later read still gives that read's own
// default.
void CoreAccess::SetInt(const std::string& key, int value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetIntInternal(key, value, subKey);
}
bool CoreAccess::GetBool(const std::string& key, bool defaultValue, const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetBoolInternal(key, defaultValue, subKey) : defaultValue;
}
void CoreAccess::SetBool(const std::string& key, bool value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetBoolInternal(key, value, subKey);
}
float CoreAccess::GetFloat(const std::string& key, float defaultValue, const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetFloatInternal(key, defaultValue, subKey) : defaultValue;
}
void CoreAccess::SetFloat(const std::string& key, float value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetFloatInternal(key, value, subKey);
}
std::string CoreAccess::GetString(const std::string& key, const std::string& defaultValue,
                                  const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetStringInternal(key, defaultValue, subKey) : defaultValue;
}
void CoreAccess::SetString(const std::string& key, const std::string& value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetStringInternal(key, value, subKey);
}
int64_t CoreAccess::GetLong(const std::string& key, int64_t defaultValue, const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetLongInternal(key, defaultValue, subKey) : defaultValue;
}
void CoreAccess::SetLong(const std::string& key, int64_t value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetLongInternal(key, value, subKey);
}
void CoreAccess::DeleteKey(const std::string& key, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->DeleteKey(key, subKey);
}
// Uses Save, not SaveToDisk, because only Save also flushes the preferences store.
void CoreAccess::SaveBucketData() {
    if (m_saveDataManager) m_saveDataManager->Save();
}

// The component can be destroyed while this object lives, so the weak reference is resolved again
// on every call and the result tested before use.
std::string CoreAccess::GetLanguageCode() const {
    DeviceSettingsManager* d = m_deviceSettingsManager.Get();
    return d ? d->GetLanguageCode() : "en";
}
std::string CoreAccess::GetRegion() const {
    DeviceSettingsManager* d = m_deviceSettingsManager.Get();
    return d ? d->GetRegion() : "US";
}
engine::Transform* CoreAccess::GetCoreCanvas() const { return m_coreUI ? m_coreUI->GetCoreCanvas() : nullptr; }
// Without a core UI the callback runs at once, so a caller that continues from it is not left
// waiting. It is tested first because invoking an empty std::function throws.
void CoreAccess::ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText) {
    if (m_coreUI)
        m_coreUI->ShowPopUpInfo(closedCallback, overrideBodyText);
    else if (closedCallback)
        closedCallback();
}
// In the fallback case `closeCallback` is not called; the caller must act on the returned true.
bool CoreAccess::CheckCanPlay(const std::function<void()>& closeCallback) const {
    return m_networkSettingsManager ? m_networkSettingsManager->CheckCanPlay(closeCallback) : true;
}
// A missing network service reads as false, in line with CheckCanPlay, where it does not block
// play either.
bool CoreAccess::IsInAirplaneMode() const {
    return m_networkSettingsManager && m_networkSettingsManager->IsInAirplaneMode();
}

} // namespace VTCore
