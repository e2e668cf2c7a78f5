/*
 * Passes each static call on to the object that does the work and looks that object up anew every
 * time, so no pointer is kept between calls. Single values become a temporary SaveKey and go to
 * SaveStore, while the list and dictionary templates in the header reach the manager through
 * Store(). Audio, haptics and core calls test their access for null first.
 */
#include "savedata/Vantor.h"

#include "core/ServiceHub.h"
#include "engine/math/Saturate.h"
#include "savedata/SaveStore.h"

using VTCore::ServiceHub;

namespace {
VTCore::CoreAccess* Core() { return ServiceHub::Instance().Core(); }
} // namespace

// Gives null in two cases: there is no core, or the core's manager is of another class and the
// dynamic_cast fails. The templates in the header cover both with one null check.
VTCore::SaveData::SaveDataManager* Vantor::Store() {
    VTCore::CoreAccess* core = Core();
    // The store the boot published is the one savedata/ registered.
    return core ? dynamic_cast<VTCore::SaveData::SaveDataManager*>(core->GetSaveDataManager()) : nullptr;
}

// The saved values go through the one typed store, keyed on the fly by the registered key.
using VTCore::SaveData::SaveKey;
using VTCore::SaveData::SaveStore;

int Vantor::GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey) {
    // The key names no SavePlace, unlike SavedKeys::LEVEL_NUM_KEY, so SaveKey's own default place
    // applies. It is built from the caller's buffer for this one expression; do not keep it.
    return SaveStore::Get(SaveKey<int>{bucketKey.c_str(), defaultValue}, subKey);
}

void Vantor::SetInt(const std::string& bucketKey, int value, const std::string& subKey) {
    SaveStore::Set(SaveKey<int>{bucketKey.c_str(), 0}, value, subKey);
}

int Vantor::IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey, int increment) {
    // Stops at the ends of the int range instead of overflowing.
    const int value = engine::Saturate::Add(GetInt(bucketKey, 0, subKey), increment);
    // The read above and this write are two separate steps. With 7 stored and an increment of 1, 8
    // is stored; at the largest int the value stays there.
    SetInt(bucketKey, value, subKey);
    // Returned from the local, not read back: before the services are published the caller gets 0
    // + increment although nothing was stored.
    return value;
}

float Vantor::GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey) {
    return SaveStore::Get(SaveKey<float>{bucketKey.c_str(), defaultValue}, subKey);
}

void Vantor::SetFloat(const std::string& bucketKey, float value, const std::string& subKey) {
    SaveStore::Set(SaveKey<float>{bucketKey.c_str(), 0.0f}, value, subKey);
}

bool Vantor::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey) {
    return SaveStore::Get(SaveKey<bool>{bucketKey.c_str(), defaultValue}, subKey);
}

void Vantor::SetBool(const std::string& bucketKey, bool value, const std::string& subKey) {
    SaveStore::Set(SaveKey<bool>{bucketKey.c_str(), false}, value, subKey);
}

int64_t Vantor::GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey) {
    return SaveStore::Get(SaveKey<int64_t>{bucketKey.c_str(), defaultValue}, subKey);
}

void Vantor::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey) {
    SaveStore::Set(SaveKey<int64_t>{bucketKey.c_str(), 0}, value, subKey);
}

std::string Vantor::GetString(const std::string& bucketKey, const std::string& defaultValue,
                              const std::string& subKey) {
    return SaveStore::Get(SaveKey<std::string>{bucketKey.c_str(), defaultValue}, subKey);
}

void Vantor::SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey) {
    SaveStore::Set(SaveKey<std::string>{bucketKey.c_str(), ""}, value, subKey);
}

void Vantor::Save() { SaveStore::Commit(); }

void Vantor::PlaySFX(const VTAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                     std::function<void()> callback, int channel, float pitch) {
    // Without audio access the callback is dropped uncalled, so nothing that must happen may hang
    // on it.
    if (VTCore::AudioAccess* audio = ServiceHub::Instance().Audio())
        audio->PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Vantor::PlayMusic(const VTAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                       std::function<void()> callback, int channel, float pitch) {
    if (VTCore::AudioAccess* audio = ServiceHub::Instance().Audio())
        audio->PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Vantor::PlayOneShotSFX(const VTAudio::AudioClipReference& clip, float volume, int channel, float pitch) {
    if (VTCore::AudioAccess* audio = ServiceHub::Instance().Audio())
        audio->PlayOneShotSFX(clip, volume, channel, pitch);
}

void Vantor::TriggerHaptics(VTCore::IHapticsManager::HapticType type) {
    if (VTCore::HapticsAccess* haptics = ServiceHub::Instance().Haptics()) haptics->Trigger(type);
}

void Vantor::ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText) {
    // Whoever waits for the pop-up to close would otherwise never go on. An empty function is
    // tested for because calling one throws std::bad_function_call.
    if (VTCore::CoreAccess* core = Core())
        core->ShowPopUpInfo(closedCallback, overrideBodyText);
    else if (closedCallback)
        closedCallback();
}

bool Vantor::CheckCanPlay(const std::function<void()>& closeCallback) {
    VTCore::CoreAccess* core = Core();
    // Without a core nothing forbids play, and closeCallback is not called on that path.
    return core ? core->CheckCanPlay(closeCallback) : true;
}

bool Vantor::IsInAirplaneMode() {
    VTCore::CoreAccess* core = Core();
    return core && core->IsInAirplaneMode();
}
