/*
 * Turns game events, level state and cargo motion into sound effects and music. Events subscribed
 * in Awake lead to one-shot sounds, Update runs the low-fuel warning and a small state machine
 * that fades music between tracks, and FixedUpdate compares cargo velocities from step to step to
 * find impacts. Pooled effects go through Voice, which finds or creates a source, and PlayOn,
 * which sets it up and starts it; both accept failure quietly, so a missing group or clip means
 * silence. Success, failure and low-fuel sounds go through Vantor instead.
 */
#include "game/audio/GameSounds.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/ServiceHub.h"
#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "kit/audio/AudioChannel.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/AudioSoundList.h"
#include "savedata/Vantor.h"

namespace {

// Set by the first instance to wake and cleared when that same instance is destroyed, so it can be
// null between scenes and callers of Current must check.
GameSounds* s_current = nullptr;

// Null when there is no audio access, no manager, or a manager of another concrete type, since the
// cast is checked at run time. The music code needs this type for its channel calls.
VTAudio::AudioManager* Manager() {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    return audio ? dynamic_cast<VTAudio::AudioManager*>(audio->Manager()) : nullptr;
}

// Returns a pointer into the shared sound list, not a copy. Null means that the list is missing or
// that no music is wanted.
const VTAudio::AudioClipReference* MusicClip(GameSounds::Music music) {
    VTCore::AudioAccess* audio = VTCore::ServiceHub::Instance().Audio();
    const VTAudio::AudioSoundList* list = audio ? audio->AudioSoundList() : nullptr;
    if (!list) return nullptr;
    switch (music) {
    case GameSounds::Music::MENU: return &list->MusicMenu;
    case GameSounds::Music::DRIVE: return &list->MusicMain;
    case GameSounds::Music::NONE: break;
    }
    return nullptr;
}

constexpr int MUSIC = VTCore::IAudioManager::CHANNEL_MUSIC;

} // namespace

// Fade, repeat, gap and cooldown values are compared with summed time steps, so they share the
// unit of deltaTime. The thud speeds are compared with lengths of velocity differences.
void GameSounds::Reflect(engine::TypeBuilder<GameSounds>& t) {
    t.Field("m_success", &GameSounds::m_success)
        .Field("m_fail", &GameSounds::m_fail)
        .Field("m_lowFuel", &GameSounds::m_lowFuel)
        .Field("m_coinTick", &GameSounds::m_coinTick)
        .Field("m_thud", &GameSounds::m_thud)
        .Field("m_pop", &GameSounds::m_pop)
        .Field("m_bang", &GameSounds::m_bang)
        .Field("m_boxLost", &GameSounds::m_boxLost)
        .Field("m_purchase", &GameSounds::m_purchase)
        .Field("m_star", &GameSounds::m_star)
        .Field("m_starPitchStep", &GameSounds::m_starPitchStep)
        .Range(0.5, 2.0)
        .Field("m_lowFuelRepeat", &GameSounds::m_lowFuelRepeat)
        .Field("m_musicFadeOut", &GameSounds::m_musicFadeOut)
        .Field("m_musicFadeIn", &GameSounds::m_musicFadeIn)
        .Field("m_tickGap", &GameSounds::m_tickGap)
        .Field("m_maxThuds", &GameSounds::m_maxThuds)
        .Field("m_minThudSpeed", &GameSounds::m_minThudSpeed)
        .Field("m_fullThudSpeed", &GameSounds::m_fullThudSpeed)
        .Field("m_binThudSpeed", &GameSounds::m_binThudSpeed)
        .Field("m_thudCooldown", &GameSounds::m_thudCooldown);
}

GameSounds* GameSounds::Current() { return s_current; }

const engine::AudioMixerGroup* GameSounds::EffectsGroup() {
    VTAudio::AudioManager* manager = Manager();
    // The count is checked before GetChannel so that the channel index is known to be in range.
    if (!manager || manager->ChannelCount() <= static_cast<size_t>(VTCore::IAudioManager::CHANNEL_SFX)) return nullptr;
    VTAudio::AudioChannel* channel = manager->GetChannel(VTCore::IAudioManager::CHANNEL_SFX);
    return channel ? channel->GetAudioMixerGroup() : nullptr;
}

engine::AudioSource* GameSounds::AddEffectsSource(engine::GameObject* go) {
    const engine::AudioMixerGroup* group = EffectsGroup();
    // Without the group the sound would bypass the saved settings: play nothing instead.
    if (!go || !group) return nullptr;
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetOutputAudioMixerGroup(group);
    return source;
}

void GameSounds::Awake() {
    if (!s_current) s_current = this;
    GameplayEvents::LevelComplete.Subscribe({this, &GameSounds::OnSuccess});
    GameplayEvents::FireworksEvent.Subscribe({this, &GameSounds::OnSuccess});
    GameplayEvents::GameStarted.Subscribe({this, &GameSounds::OnGameStarted});
    GameplayEvents::CargoSpilled.Subscribe({this, &GameSounds::OnCargoSpilled});
    GameplayEvents::UpgradePurchased.Subscribe({this, &GameSounds::OnUpgradePurchased});
}

// Mirrors Awake pair by pair. A subscription added there needs its match here, or the event would
// go on holding a pointer to a destroyed component.
void GameSounds::OnDestroy() {
    if (s_current == this) s_current = nullptr;
    GameplayEvents::LevelComplete.Unsubscribe({this, &GameSounds::OnSuccess});
    GameplayEvents::FireworksEvent.Unsubscribe({this, &GameSounds::OnSuccess});
    GameplayEvents::GameStarted.Unsubscribe({this, &GameSounds::OnGameStarted});
    GameplayEvents::CargoSpilled.Unsubscribe({this, &GameSounds::OnCargoSpilled});
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &GameSounds::OnUpgradePurchased});
}

void GameSounds::OnCargoSpilled(const glm::vec3&) { PlayBoxLost(); }

void GameSounds::OnUpgradePurchased(UpgradeManager::UpgradeType, int) { PlayPurchase(); }

// Rearms the once-per-run success sting and the immediate first low-fuel warning.
void GameSounds::OnGameStarted() {
    m_successPlayed = false;
    m_lowFuelWarned = false;
    m_sinceLowFuelWarning = 0.0f;
}

void GameSounds::OnSuccess() {
    // The truck sends the level-complete event and then sets off the fireworks; a train sends
    // only the fireworks: one sting for either.
    if (m_successPlayed) return;
    m_successPlayed = true;
    Vantor::PlayOneShotSFX(m_success);
}

void GameSounds::OnLevelLost() { Vantor::PlayOneShotSFX(m_fail); }

// A missing level view counts as showing nothing, which asks for silence.
GameSounds::Music GameSounds::WantedMusic() const {
    const LevelView* flow = LevelView::Existing();
    switch (flow ? flow->ScreenShowing() : LevelView::Showing::NOTHING) {
    case LevelView::Showing::START_SCREEN_WAITING: return Music::MENU;
    case LevelView::Showing::OTHER_SCREEN: return Music::DRIVE;
    case LevelView::Showing::NOTHING: break;
    }
    return Music::NONE;
}

void GameSounds::Update() {
    const float dt = engine::Time::deltaTime();
    m_sinceTick += dt;
    UpdateMusic(dt);

    // The warning sounds when the low-fuel message starts blinking and again while it blinks:
    // one beep under the music was easy to miss.
    LevelView* gm = LevelView::Existing();
    const bool low =
        gm && gm->TruckIsDriving() && gm->TrainHasLowFuel() && !gm->TrainIsOutOfFuel() && !gm->TruckHasFinished();
    m_sinceLowFuelWarning += dt;
    // With a repeat of 4, a lasting shortage beeps at once and then on the first frame at least 4
    // after the last beep. Zero or less turns repeats off, leaving one warning until the next game
    // start. The timer also runs while fuel is fine, so a shortage that returns within the
    // interval waits for the rest of it.
    const bool again = m_lowFuelRepeat > 0.0f && m_sinceLowFuelWarning >= m_lowFuelRepeat;
    if (low && (!m_lowFuelWarned || again)) {
        m_lowFuelWarned = true;
        m_sinceLowFuelWarning = 0.0f;
        Vantor::PlayOneShotSFX(m_lowFuel);
    }
}

// Moves through STEADY, FADING_OUT and FADING_IN, one step per frame. The wanted track is read
// anew each frame but acted on when a fade has ended, so a change during a fade-in waits for
// STEADY, and a fade-out finishes even if the old track is wanted again, which then starts afresh.
void GameSounds::UpdateMusic(float dt) {
    VTAudio::AudioManager* manager = Manager();
    if (!manager || manager->ChannelCount() <= static_cast<size_t>(MUSIC)) return;
    const Music wanted = WantedMusic();
    m_phaseTimer += dt;
    switch (m_phase) {
    case Phase::STEADY:
        if (wanted == m_music) return;
        if (m_music == Music::NONE) {
            StartMusic(wanted);
        } else {
            manager->SetChannelVolumeInTime(MUSIC, 0.0f, m_musicFadeOut);
            m_phase = Phase::FADING_OUT;
            m_phaseTimer = 0.0f;
        }
        return;
    case Phase::FADING_OUT:
        // Until the ramp has run its full time: two ramps on one channel would fight.
        if (m_phaseTimer <= m_musicFadeOut) return;
        if (wanted == Music::NONE) {
            manager->Stop(MUSIC);
            m_music = Music::NONE;
            m_phase = Phase::STEADY;
        } else {
            StartMusic(wanted);
        }
        return;
    case Phase::FADING_IN:
        if (m_phaseTimer > m_musicFadeIn) m_phase = Phase::STEADY;
        return;
    }
}

void GameSounds::StartMusic(Music music) {
    VTAudio::AudioManager* manager = Manager();
    const VTAudio::AudioClipReference* clip = MusicClip(music);
    // Recorded before the checks below, so a track without a clip counts as current and
    // UpdateMusic does not try it again on each frame.
    m_music = music;
    m_phase = Phase::STEADY;
    if (!manager || !clip || !clip->audioClip) return;
    manager->Play(*clip, MUSIC, 0, true, true, {}, 1.0f);
    // Read before the channel is set to zero on the next line, so that silencing it cannot affect
    // the level the fade-in climbs to.
    const float target = manager->GetChannel(MUSIC)->GetVolume() * clip->volume;
    manager->SetChannelVolumeInTime(MUSIC, 0.0f, 0.0f);
    manager->SetChannelVolumeInTime(MUSIC, target, m_musicFadeIn);
    m_phase = Phase::FADING_IN;
    m_phaseTimer = 0.0f;
}

void GameSounds::FixedUpdate() { WatchCargo(engine::Time::fixedDeltaTime()); }

// Finds impacts without collision callbacks: a box whose velocity differs from the one predicted
// from the last step must have hit something. Cargo seen for the first time has no earlier
// velocity and stays silent, and clearing the list when there is no cargo makes the next load
// start that way too.
void GameSounds::WatchCargo(float dt) {
    LevelView* gm = LevelView::Existing();
    if (!gm || !gm->HasCargo() || dt <= 0.0f) {
        m_watched.clear();
        return;
    }
    const glm::vec3 container = gm->TruckContainerVelocity();
    const glm::vec3 gravityStep = engine::Physics::gravity() * dt;
    // Last step's entries by handle (the first entry of a handle first): one search through the
    // whole list per box made the watch grow with the square of the load.
    auto key = [](const engine::Handle& h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; };
    m_watchedIndex.clear();
    for (size_t i = 0; i < m_watched.size(); ++i) m_watchedIndex.emplace_back(key(m_watched[i].item), i);
    std::sort(m_watchedIndex.begin(), m_watchedIndex.end());
    std::vector<Watched> next;
    next.reserve(m_watched.size());
    gm->CargoBodies(m_cargoBodies);
    for (const LevelView::CargoBody& cargo : m_cargoBodies) {
        engine::Rigidbody* body = cargo.body;
        // Cargo aboard moves with the container: only what the container does not explain counts.
        const glm::vec3 velocity = body->velocity() - (cargo.inTruck ? container : glm::vec3(0.0f));
        Watched now{cargo.item, velocity, cargo.jumpTimer, 0.0f, cargo.inTruck};
        const uint64_t k = key(cargo.item);
        // Pairs sort by key and then by position, so searching for position 0 lands on the
        // earliest entry of that handle, or on a different key if there is none.
        auto found = std::lower_bound(m_watchedIndex.begin(), m_watchedIndex.end(), std::make_pair(k, size_t{0}));
        auto was =
            found != m_watchedIndex.end() && found->first == k ? m_watched.begin() + found->second : m_watched.end();
        if (was != m_watched.end()) {
            now.cooldown = std::max(0.0f, was->cooldown - dt);
            float impact = 0.0f;
            if (was->jumpTimer >= 0.0f && now.jumpTimer < 0.0f) {
                impact = m_binThudSpeed; // the scripted jump into the bin has ended
            } else if (!body->isKinematic() && now.jumpTimer < 0.0f && was->jumpTimer < 0.0f) {
                // For a loose box the prediction is last step's velocity plus one step of gravity.
                // With gravity -9.81 and a step of 0.02, a box falling at -5 should reach about
                // -5.2; if it is found at rest, the impact is about 5.2. Kinematic bodies and
                // boxes in a scripted jump are left out.
                impact = glm::length(velocity - (was->velocity + (cargo.inTruck ? glm::vec3(0.0f) : gravityStep)));
            }
            if (impact >= m_minThudSpeed && now.cooldown <= 0.0f) {
                PlayThud(impact);
                now.cooldown = m_thudCooldown;
            }
        }
        next.push_back(now);
    }
    // Replaced after the loop because the index and the iterators above refer to positions in the
    // old list. Cargo no longer reported drops out here.
    m_watched = std::move(next);
}

// Drops references to destroyed sources, then reuses an idle voice, and creates one while the pool
// is below count. When all are busy it returns null, so a new sound is skipped rather than cutting
// off one still playing.
engine::AudioSource* GameSounds::Voice(std::vector<engine::Ref<engine::AudioSource>>& pool, size_t count) {
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& r) { return !r.Get(); }), pool.end());
    for (auto& ref : pool)
        if (!ref.Get()->isPlaying()) return ref.Get();
    if (pool.size() >= count) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("Voice", transform());
    engine::AudioSource* source = AddEffectsSource(go);
    if (!source) {
        // Without a source the new object is useless; removing it keeps failed attempts from
        // piling up under this transform.
        engine::Destroy(go);
        return nullptr;
    }
    pool.emplace_back(source);
    return source;
}

void GameSounds::PlayOn(engine::AudioSource* source, const VTAudio::AudioClipReference& clip, float volume,
                        float pitch) {
    if (!source || !clip.audioClip) return;
    source->SetClip(clip.audioClip);
    source->SetVolume(clip.volume * volume);
    source->SetPitch(pitch);
    source->SetLoop(false);
    source->Play();
}

// Advances a linear congruential generator and maps its upper bits to a value from -amount up to
// just below +amount. Each call changes m_random.
float GameSounds::Jitter(float amount) {
    m_random = m_random * 1664525u + 1013904223u;
    return ((m_random >> 8) / 16777216.0f * 2.0f - 1.0f) * amount;
}

// Ticks that come too soon are dropped, not queued: several calls in one frame with a positive gap
// give at most one sound.
void GameSounds::PlayCoinTick() {
    if (m_sinceTick < m_tickGap) return;
    m_sinceTick = 0.0f;
    // Two notes in turn, a fifth apart, so a rolling counter rings rather than buzzes.
    const float pitch = (m_tickCount++ % 2 == 0) ? 1.0f : 1.335f;
    PlayOn(Voice(m_tickVoice, 2), m_coinTick, 1.0f, pitch);
}

void GameSounds::PlayThud(float impactSpeed) {
    if (impactSpeed < m_minThudSpeed) return;
    // The floor avoids dividing by zero or a negative span when the full speed is not above the
    // minimum.
    const float span = std::max(0.001f, m_fullThudSpeed - m_minThudSpeed);
    const float k = std::clamp((impactSpeed - m_minThudSpeed) / span, 0.0f, 1.0f);
    // Harder landings are louder and a little deeper; a pile landing together (the delivery
    // into the bin) is not as loud as the sum of its crates.
    const float volume = (0.25f + 0.75f * k) / std::sqrt(1.0f + static_cast<float>(ThudsPlaying()));
    const float pitch = 1.15f - 0.3f * k + Jitter(0.06f);
    // A negative m_maxThuds is raised to zero first, since converting it to size_t would give a
    // huge limit.
    PlayOn(Voice(m_thudVoices, static_cast<size_t>(std::max(0, m_maxThuds))), m_thud, volume, pitch);
}

// References are tested here because destroyed voices leave the pool in Voice, which may not have
// run since.
int GameSounds::ThudsPlaying() const {
    int n = 0;
    for (const auto& ref : m_thudVoices)
        if (ref.Get() && ref.Get()->isPlaying()) ++n;
    return n;
}

void GameSounds::PlayPop() { PlayOn(Voice(m_popVoices, 3), m_pop, 1.0f, 1.0f + Jitter(0.08f)); }

void GameSounds::PlayPurchase() { PlayOn(Voice(m_purchaseVoice, 1), m_purchase, 1.0f, 1.0f); }
void GameSounds::PlayStar(int index) {
    // Each star multiplies the pitch by the step: at 1.1, index 2 gives 1.21. Indexes beyond 8
    // stay at the pitch of 8, and negative ones at 1.
    const float pitch = std::pow(m_starPitchStep, static_cast<float>(std::clamp(index, 0, 8)));
    PlayOn(Voice(m_starVoices, 2), m_star, 1.0f, pitch);
}

void GameSounds::PlayBoxLost() { PlayOn(Voice(m_lostVoices, 2), m_boxLost, 1.0f, 1.0f + Jitter(0.05f)); }

// Volume varies between about 0.6 and 1.0, and up to four bangs may overlap.
void GameSounds::PlayBang() { PlayOn(Voice(m_bangVoices, 4), m_bang, 0.8f + Jitter(0.2f), 1.0f + Jitter(0.12f)); }
