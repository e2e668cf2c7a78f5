#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/BaseBehaviour.h"
#include "core/IAudioManager.h"
#include "core/IHapticsManager.h"
#include "core/ISaveDataStore.h"
#include "core/UseStatsManager.h"
#include "core/interface/CoreUIInterface.h"
#include "core/interface/SaveDataInterface.h"
#include "core/services/AppDelegateLoudspeaker.h"
#include "core/services/CoreUI.h"
#include "core/services/DeviceSettingsManager.h"
#include "core/services/LocalPushNotification.h"
#include "core/services/NetworkSettingsManager.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"

namespace VTCore {

/// The boot component of the first scene. When it is created it builds the save-data store,
/// the use statistics, the phone services, audio and haptics, publishes them through
/// ServiceHub, and then switches on the objects of its execution list, in order: the game's
/// own start-up hangs off that list, so the services exist before any game component wakes.
///
/// It writes the store on every pause and on quit, and counts sessions on resume. There is one
/// per process: a second one (a reloaded first scene) destroys its own object before doing
/// anything.
class Bootstrap : public BaseBehaviour {
public:
    /// The kit's managers are created through these, registered by the kit at start-up, so
    /// that the core never names the kit's classes. Without a factory that service is absent.
    using AudioManagerFactory = std::function<std::shared_ptr<IAudioManager>()>;
    /// Adds the haptics manager component to `go` and returns it (it must implement
    /// IHapticsManager).
    using HapticsManagerFactory = std::function<engine::Component*(engine::GameObject* go)>;
    /// The save-data store is made the same way, registered by savedata/ (above the core).
    using SaveDataStoreFactory = std::function<std::shared_ptr<ISaveDataStore>()>;
    static void SetSaveDataStoreFactory(SaveDataStoreFactory factory);
    static void SetAudioManagerFactory(AudioManagerFactory factory);
    static void SetHapticsManagerFactory(HapticsManagerFactory factory);

    static void Reflect(engine::TypeBuilder<Bootstrap>& t);

    void Awake() override;
    void Start() override;
    /// Passes a press of the system back button on as CoreEvents::BackButton.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    /// The live boot component, or null.
    static Bootstrap* Instance() { return s_instance.Get(); }
    /// Forgets the live instance (test support: a new "process").
    static void ResetForTests() { s_instance.Reset(); }

    // Scene data.
    engine::Ref<Interface::CoreUIInterface> m_coreUIInterface;
    engine::Ref<Interface::SaveDataInterface> m_saveDataInterface;
    /// The game's audio set-up component, handed to the audio manager.
    engine::Ref<engine::Component> m_audioInterface;
    /// Switched on, first to last, once the services exist.
    std::vector<engine::Ref<engine::GameObject>> m_sceneExecutionOrder;

    // Created by the boot.
    std::shared_ptr<ISaveDataStore> m_saveDataManager;
    std::shared_ptr<UseStatsManager> m_useStatsManager;
    engine::Ref<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::shared_ptr<LocalPushNotification> m_localPushNotification;
    std::shared_ptr<CoreUI> m_coreUI;
    std::shared_ptr<NetworkSettingsManager> m_networkSettingsManager;
    std::shared_ptr<IAudioManager> m_audioManager;
    engine::Ref<engine::Component> m_hapticsManager;

private:
    void StartCore();
    void StartAudio();
    void StartHaptics();
    void OnMemoryWarning();
    /// Writes the store (when there is one) and flushes the preferences store.
    void SaveAll();

    static inline engine::Ref<Bootstrap> s_instance;
};

} // namespace VTCore
