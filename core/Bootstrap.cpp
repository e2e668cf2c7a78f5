/*
 * Brings up the core services when the boot component wakes, publishes them through ServiceHub,
 * then switches on the scene's own objects. Awake lets one live instance through and runs
 * StartCore, StartAudio and StartHaptics in that order. The save store, audio and haptics come
 * from replaceable factories, which have to be set before Awake reads them. From then on the
 * component passes back button, pause and quit on to CoreEvents, and writes saved data out on
 * pause and quit.
 */
#include "core/Bootstrap.h"

#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "core/services/Debugger.h"
#include "engine/assets/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/ResetRegistry.h"

namespace VTCore {
namespace {
// The boot component sends the core's events, so their handlers are dropped with it.
const engine::ResetRegistry::Entry kReset{&Bootstrap::ResetForTests};
const engine::ResetRegistry::Entry kEventsReset{&CoreEvents::ResetForTests};

// A function-local static is built on first use, so a setter called during another file's static
// initialisation still finds a constructed object.
Bootstrap::SaveDataStoreFactory& StoreFactory() {
    static Bootstrap::SaveDataStoreFactory f;
    return f;
}
Bootstrap::AudioManagerFactory& AudioFactory() {
    static Bootstrap::AudioManagerFactory f;
    return f;
}
Bootstrap::HapticsManagerFactory& HapticsFactory() {
    static Bootstrap::HapticsManagerFactory f;
    return f;
}
constexpr const char* PERMISSIONS_ASKED_KEY = "permissions_asked";
} // namespace

void Bootstrap::Reflect(engine::TypeBuilder<Bootstrap>& t) {
    t.Field("m_coreUIInterface", &Bootstrap::m_coreUIInterface)
        .Field("m_saveDataInterface", &Bootstrap::m_saveDataInterface)
        .Required("the coins, upgrades and every other saved value are kept through it")
        .Field("m_audioInterface", &Bootstrap::m_audioInterface)
        .Field("m_sceneExecutionOrder", &Bootstrap::m_sceneExecutionOrder)
        .Required("the game's own start-up hangs off it: nothing else of the scene is switched on");
}

void Bootstrap::SetSaveDataStoreFactory(SaveDataStoreFactory factory) { StoreFactory() = std::move(factory); }
void Bootstrap::SetAudioManagerFactory(AudioManagerFactory factory) { AudioFactory() = std::move(factory); }
void Bootstrap::SetHapticsManagerFactory(HapticsManagerFactory factory) { HapticsFactory() = std::move(factory); }

void Bootstrap::Awake() {
    // An instance already being destroyed does not count as live, so its replacement can take over
    // and start the services afresh.
    if (Bootstrap* live = s_instance.Get(); live && live != this && !live->IsDestroying()) {
        // Marks the object and its components as going at once, so nothing of it runs.
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
    engine::DontDestroyOnLoad(gameObject());

    Debugger::Start({"Core", "SaveData", "UseStats", "Audio", "Haptics", "Gameplay", "UI"});
    StartCore();
    StartAudio();
    StartHaptics();

    // Runs last and in list order, so code woken by SetActive finds the hub already filled. Empty
    // references are skipped.
    for (auto& ref : m_sceneExecutionOrder)
        if (engine::GameObject* go = ref.Get()) go->SetActive(true);
}

// The store comes first because the use statistics and CoreAccess are both handed it, null or not.
// The hub is filled last, once all six services exist.
void Bootstrap::StartCore() {
    // Without a factory the store is absent: reads give their defaults, writes do nothing.
    m_saveDataManager = StoreFactory() ? StoreFactory()() : nullptr;
    if (m_saveDataManager) m_saveDataManager->Initialise(m_saveDataInterface.Get());

    m_useStatsManager = std::make_shared<UseStatsManager>(m_saveDataManager);
    m_useStatsManager->StartUp();

    engine::GameObject* bridge = engine::GameObject::Create("AppDelegateLoudspeaker");
    engine::DontDestroyOnLoad(bridge);
    m_appDelegateLoudspeaker = bridge->AddComponent<AppDelegateLoudspeaker>();
    // The bridge is a separate object that outlives scene loads, so OnDestroy has to undo this
    // subscription.
    m_appDelegateLoudspeaker->MemoryWarning.Subscribe({this, &Bootstrap::OnMemoryWarning});

    engine::GameObject* device = engine::GameObject::Create("DeviceSettingsManager", transform()->parent());
    engine::DontDestroyOnLoad(device);
    m_deviceSettingsManager = device->AddComponent<DeviceSettingsManager>();

    m_localPushNotification = std::make_shared<LocalPushNotification>();
    m_coreUI = std::make_shared<CoreUI>(m_coreUIInterface.Get());
    m_networkSettingsManager = std::make_shared<NetworkSettingsManager>();

    ServiceHub::Instance().InitialiseCoreServiceHub(
        std::make_unique<CoreAccess>(m_saveDataManager, m_useStatsManager, m_deviceSettingsManager.Get(),
                                     m_localPushNotification, m_coreUI, m_networkSettingsManager));
}

// With no factory, or one that returns null, nothing is registered with the hub and start-up
// carries on without audio.
void Bootstrap::StartAudio() {
    if (!AudioFactory()) return;
    m_audioManager = AudioFactory()();
    if (!m_audioManager) return;
    m_audioManager->Initialise(m_audioInterface.Get());
    ServiceHub::Instance().InitialiseAudioServiceHub(m_audioManager);
}

void Bootstrap::StartHaptics() {
    if (!HapticsFactory()) return;
    engine::GameObject* go = engine::GameObject::Create("Haptics", transform()->parent());
    engine::DontDestroyOnLoad(go);
    engine::Component* manager = HapticsFactory()(go);
    // The factory returns a plain Component, so the cast checks that it implements
    // IHapticsManager. A null or unrelated component is never registered.
    auto* haptics = manager ? dynamic_cast<IHapticsManager*>(manager) : nullptr;
    if (!haptics) return;
    m_hapticsManager = manager;
    haptics->Initialise();
    ServiceHub::Instance().InitialiseHapticsServiceHub(manager);
}

void Bootstrap::Start() {
    // Asked at most once per install, and only when storage cannot be written.
    DeviceSettingsManager* device = m_deviceSettingsManager.Get();
    if (!device || engine::PlayerPrefs::GetInt(PERMISSIONS_ASKED_KEY, 0) != 0 || device->HasStoragePermission()) return;
    // Stored before the request, so a refusal also counts as asked: the next launch reads 1 and
    // returns early.
    engine::PlayerPrefs::SetInt(PERMISSIONS_ASKED_KEY, 1);
    if (!device->HasUserAuthorizedPermission(DeviceSettingsManager::WRITE_EXTERNAL_STORAGE))
        device->RequestUserPermission(DeviceSettingsManager::WRITE_EXTERNAL_STORAGE);
}

void Bootstrap::Update() {
    if (engine::Input::backPressed()) CoreEvents::SendBackButton();
}

void Bootstrap::SaveAll() {
    if (m_saveDataManager) m_saveDataManager->SaveToDisk();
    // The level number and other direct keys live in the preferences store even when the
    // bucketed store is missing, so the flush happens in every case.
    engine::PlayerPrefs::Save();
}

// High-priority handlers and the use statistics run before SaveAll, so values they change are part
// of this save. Ordinary pause handlers run after it. On resume (paused false) the same calls go
// out, but nothing is saved.
void Bootstrap::OnApplicationPause(bool paused) {
    CoreEvents::SendHighPriorityPause(paused);
    if (m_useStatsManager) m_useStatsManager->OnApplicationPause(paused);
    if (paused) SaveAll();
    if (m_localPushNotification) m_localPushNotification->OnApplicationPause(paused);
    CoreEvents::SendPause(paused);
}

// Same order as for a pause: only what the high-priority handlers write is covered by this save.
void Bootstrap::OnApplicationQuit() {
    CoreEvents::SendHighPriorityQuit();
    SaveAll();
    CoreEvents::SendQuit();
}

void Bootstrap::OnMemoryWarning() { engine::Debug::LogWarning("Bootstrap: the platform reports low memory"); }

void Bootstrap::OnDestroy() {
    // The reference is empty for a duplicate that Awake turned away, since it never reached
    // StartCore, and there is then nothing to unsubscribe.
    if (AppDelegateLoudspeaker* bridge = m_appDelegateLoudspeaker.Get())
        bridge->MemoryWarning.Unsubscribe({this, &Bootstrap::OnMemoryWarning});
}

} // namespace VTCore
