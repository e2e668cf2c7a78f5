#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/LevelView.h"
#include "kit/audio/AudioClipReference.h"

namespace engine {
class AudioSource;
struct AudioMixerGroup;
} // namespace engine

/// The game's sound layer, one in the main scene. It plays everything through the audio manager:
/// the sound list's menu loop while the start screen waits and its driving loop otherwise, with a
/// fade through the music channel's volume ramps between them; the success sting at the finish
/// and the fail sting when a level is lost; the low-fuel warning when fuel turns low, again every
/// `m_lowFuelRepeat` seconds while it stays low; coin ticks, cargo thuds, the box-lost sound when a
/// box leaves the container on the road (CargoSpilled), the purchase sting, pickup pops and
/// firework bangs on small voices of its own that output to the effects channel's mixer group, so
/// the saved settings silence them like everything else.
///
/// Thuds come from watching the cargo bodies: a change of velocity that gravity does not explain
/// (relative to the container for cargo aboard) is an impact, and its speed sets the thud's
/// volume and pitch; a crate ending its jump into the bin lands with a fixed speed. At most
/// `m_maxThuds` thuds sound at once; more are dropped, and each one is softer the more are
/// already sounding.
class GameSounds : public engine::Component {
public:
    enum class Music { NONE, MENU, DRIVE };

    static void Reflect(engine::TypeBuilder<GameSounds>& t);
    /// The live sound layer, or null (tests and tools that run without the main scene).
    static GameSounds* Current();
    /// The effects channel's mixer group (null without the audio manager and its channels).
    static const engine::AudioMixerGroup* EffectsGroup();
    /// Adds a source that outputs to the effects group to `go` (null without that group).
    static engine::AudioSource* AddEffectsSource(engine::GameObject* go);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    /// A money counter stepped; ticks closer together than `m_tickGap` are merged.
    void PlayCoinTick();
    /// A body landed at `impactSpeed` units per second (nothing below `m_minThudSpeed`).
    void PlayThud(float impactSpeed);
    void PlayPop();
    void PlayBang();
    /// A box has left the container while driving.
    void PlayBoxLost();
    /// An upgrade was bought.
    void PlayPurchase();
    /// The `index`th star (0 for the first) lights on the level-complete screen; each rings higher.
    void PlayStar(int index);
    /// The level is lost (the failed or empty-truck screen opens).
    void OnLevelLost();

    /// Which loop the screens ask for now, and which one the music channel was last given.
    Music WantedMusic() const;
    Music CurrentMusic() const { return m_music; }
    bool MusicFading() const { return m_phase != Phase::STEADY; }
    int ThudsPlaying() const;

    VTAudio::AudioClipReference m_success;
    VTAudio::AudioClipReference m_fail;
    VTAudio::AudioClipReference m_lowFuel;
    VTAudio::AudioClipReference m_coinTick;
    VTAudio::AudioClipReference m_thud;
    VTAudio::AudioClipReference m_pop;
    VTAudio::AudioClipReference m_bang;
    VTAudio::AudioClipReference m_boxLost;
    VTAudio::AudioClipReference m_purchase;
    VTAudio::AudioClipReference m_star;
    /// Each next star a whole tone higher.
    float m_starPitchStep = 1.122f;
    float m_lowFuelRepeat = 3.0f; // seconds between warnings while fuel stays low; 0: once
    float m_musicFadeOut = 0.6f;
    float m_musicFadeIn = 1.2f;
    float m_tickGap = 0.05f;
    int m_maxThuds = 4;
    float m_minThudSpeed = 3.0f;
    float m_fullThudSpeed = 14.0f;
    float m_binThudSpeed = 7.0f;
    float m_thudCooldown = 0.15f;

private:
    enum class Phase { STEADY, FADING_OUT, FADING_IN };
    struct Watched {
        engine::Handle item;
        glm::vec3 velocity{0.0f};
        float jumpTimer = -1.0f;
        float cooldown = 0.0f;
        bool inTruck = false;
    };

    void OnSuccess();
    void OnGameStarted();
    void OnCargoSpilled(const glm::vec3& where);
    void OnUpgradePurchased(UpgradeManager::UpgradeType type, int level);
    void UpdateMusic(float dt);
    void StartMusic(Music music);
    void WatchCargo(float dt);
    engine::AudioSource* Voice(std::vector<engine::Ref<engine::AudioSource>>& pool, size_t count);
    void PlayOn(engine::AudioSource* source, const VTAudio::AudioClipReference& clip, float volume, float pitch);
    float Jitter(float amount);

    Music m_music = Music::NONE;
    Phase m_phase = Phase::STEADY;
    float m_phaseTimer = 0.0f;
    bool m_successPlayed = false;
    bool m_lowFuelWarned = false;
    float m_sinceLowFuelWarning = 0.0f;
    float m_sinceTick = 1e9f;
    int m_tickCount = 0;
    std::vector<Watched> m_watched;
    std::vector<LevelView::CargoBody> m_cargoBodies;         // this step's, kept to reuse its room
    std::vector<std::pair<uint64_t, size_t>> m_watchedIndex; // handle, place in m_watched
    std::vector<engine::Ref<engine::AudioSource>> m_thudVoices;
    std::vector<engine::Ref<engine::AudioSource>> m_tickVoice;
    std::vector<engine::Ref<engine::AudioSource>> m_starVoices;
    std::vector<engine::Ref<engine::AudioSource>> m_popVoices;
    std::vector<engine::Ref<engine::AudioSource>> m_bangVoices;
    std::vector<engine::Ref<engine::AudioSource>> m_lostVoices;
    std::vector<engine::Ref<engine::AudioSource>> m_purchaseVoice;
    uint32_t m_random = 0x9E3779B9u; // its own sequence: the game's shared random stays untouched
};
