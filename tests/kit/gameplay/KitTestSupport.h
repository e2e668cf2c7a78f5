/*
 * Gives kit tests a headless engine world in a known state and an audio manager that stores play
 * requests instead of producing sound. A derived test builds objects through the Make helpers or
 * loads a JSON scene, steps m_world, then reads component state and the records in m_audio. The
 * service hub, the preferences store and the asset database are global, so they are put into a
 * known state before each test and cleared again after it.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IAudioManager.h"
#include "core/ServiceHub.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/audio/AudioSoundList.h"
#include "kit/gameplay/RegisterKitWidgets.h"
#include "tests/support/HeadlessWorld.h"

namespace kit_test {

/// An audio manager that records what is played, with a sound list whose clips are told apart
/// by their volume factors.
class RecordingAudio : public VTCore::IAudioManager {
public:
    // One record per Play call, in call order. The completion callback is not kept and is not
    // invoked, so code that waits for a sound to end gets no signal from this recorder.
    struct Played {
        float volume;
        int channel;
        uint64_t delay;
        bool force;
        bool looping;
        float pitch;
    };
    // Both factors are exact in binary, so they can be compared with == after being copied through
    // a clip reference.
    static constexpr float TALK = 0.25f;
    static constexpr float NEW_RECORD = 0.75f;

    RecordingAudio() {
        m_list.Talk.volume = TALK;
        m_list.NewRecord.volume = NEW_RECORD;
    }
    void Initialise(engine::Component*) override {}
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    bool SFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    const VTAudio::AudioSoundList* AudioSoundList() const override { return &m_list; }
    void Play(const VTAudio::AudioClipReference& clip, int channel, uint64_t delay, bool force, bool looping,
              std::function<void()>, float pitch) override {
        played.push_back({clip.volume, channel, delay, force, looping, pitch});
    }
    void PlayOneShot(const VTAudio::AudioClipReference&, int, float, float) override {}
    void Stop(int) override {}

    // Adds each comparison as 0 or 1. The match is exact, so a clip counts only if its volume
    // reaches Play unscaled.
    int CountOf(float clipVolume) const {
        int n = 0;
        for (const Played& p : played) n += p.volume == clipVolume;
        return n;
    }

    std::vector<Played> played;

private:
    VTAudio::AudioSoundList m_list;
};

/// A clean engine at frames of 1/32 s (exact in binary), an empty preferences store, a canvas,
/// and the recording audio published through the service hub.
class KitFixture : public ::testing::Test {
protected:
    static constexpr float DT = 0.03125f;

    // m_world already exists here, because member initialisers run before SetUp; creating the
    // canvas relies on that. The recorder is published before any object is made, so components
    // find it from their first lookup.
    void SetUp() override {
        VTCore::ServiceHub::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
        m_audio = std::make_shared<RecordingAudio>();
        VTCore::ServiceHub::Instance().InitialiseAudioServiceHub(m_audio);
        engine::RegisterEngineTypes();
        VTGameplay::RegisterKitWidgets();
        engine::AssetDatabase::SetRoot(HAUL_ASSETS_DIR);
        m_canvas = engine::GameObject::Create("Canvas");
        m_canvas->AddComponent<engine::Canvas>();
    }
    // The world goes first, while the assets and the audio service that its components may refer
    // to are still there.
    void TearDown() override {
        m_world.reset();
        engine::AssetDatabase::Clear();
        VTCore::ServiceHub::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
    }

    // Without a parent the object goes under the fixture's canvas, so m_canvas must still be
    // alive.
    engine::Text* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent ? parent : m_canvas->transform());
        return go->AddComponent<engine::Text>();
    }
    engine::Image* MakeImage(const std::string& name, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent ? parent : m_canvas->transform());
        return go->AddComponent<engine::Image>();
    }
    /// Loads a scene given as JSON text (replacing the fixture's canvas) and returns the object
    /// named `find`.
    engine::GameObject* LoadScene(const std::string& json, const std::string& find) {
        // The path carries the "scenes/" prefix while LoadScene takes the bare name. After the
        // load m_canvas no longer points to a live object, so MakeObject, and the other helpers
        // without a parent, must not be used.
        engine::AssetDatabase::SetInMemory("scenes/KitTest", json);
        EXPECT_NE(engine::SceneManager::LoadScene("KitTest"), nullptr);
        return engine::Runtime::Get().Find(find);
    }
    engine::GameObject* MakeObject(const std::string& name) {
        return engine::GameObject::Create(name, m_canvas->transform());
    }

    // Held by pointer so that TearDown can end the world at a chosen moment, not after the
    // fixture's own clean-up.
    std::unique_ptr<haul::test::HeadlessWorld> m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
    std::shared_ptr<RecordingAudio> m_audio;
    engine::GameObject* m_canvas = nullptr;
};

} // namespace kit_test
