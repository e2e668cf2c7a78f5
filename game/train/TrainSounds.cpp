/*
 * Drives three audio sources from the state of one Train. Start finds the train and sets up the
 * sources; Update then polls the train each frame and passes control to Chuff and Screech while it
 * moves. A derailment is final: it plays the crash once, and from then on Update returns before
 * either of them.
 */
#include "game/train/TrainSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/audio/GameSounds.h"
#include "game/train/Train.h"

void TrainSounds::Reflect(engine::TypeBuilder<TrainSounds>& t) {
    t.Field("m_chuff", &TrainSounds::m_chuff)
        .Field("m_screech", &TrainSounds::m_screech)
        .Field("m_crash", &TrainSounds::m_crash)
        .Field("m_minChuffRate", &TrainSounds::m_minChuffRate)
        .Field("m_maxChuffRate", &TrainSounds::m_maxChuffRate)
        .Field("m_maxChuffRateSpeed", &TrainSounds::m_maxChuffRateSpeed)
        .Field("m_coastVolume", &TrainSounds::m_coastVolume)
        .Field("m_screechRise", &TrainSounds::m_screechRise)
        .Field("m_screechFall", &TrainSounds::m_screechFall);
}

void TrainSounds::Start() {
    m_train = GetComponentInParent<Train>();
    // The component may sit below the train or above it, so both directions are searched.
    if (!m_train.Get()) m_train = GetComponentInChildren<Train>();
    m_chuffSource = GameSounds::AddEffectsSource(gameObject());
    m_crashSource = GameSounds::AddEffectsSource(gameObject());
    if (engine::AudioSource* s = GameSounds::AddEffectsSource(gameObject())) {
        m_screechSource = s;
        if (m_screech.audioClip) {
            s->SetClip(m_screech.audioClip);
            s->SetLoop(true);
            // The loop runs silently from the start, so Screech only has to adjust volume and
            // pitch.
            s->SetVolume(0.0f);
            s->Play();
        }
    }
}

void TrainSounds::Update() {
    Train* train = m_train.Get();
    if (!train) return;
    const float dt = engine::Time::deltaTime();
    if (train->HasFallenOff()) {
        // The flag lets the crash sound start once, although the derailed state is seen on every
        // later frame.
        if (!m_crashed) {
            m_crashed = true;
            if (engine::AudioSource* s = m_crashSource.Get(); s && m_crash.audioClip)
                s->PlayOneShot(m_crash.audioClip, m_crash.volume);
            if (engine::AudioSource* s = m_screechSource.Get()) s->Stop();
            m_screechLevel = 0.0f;
        }
        return;
    }
    if (!train->IsMoving()) return;
    Chuff(dt, *train);
    Screech(dt, *train);
}

void TrainSounds::Chuff(float dt, const Train& train) {
    const float speed = std::fabs(train.Speed());
    const bool driving = train.TouchingScreen() && train.Fuel() > 0.0f && !train.HasFinished();
    // A train standing with nobody driving it makes no steam.
    if (!driving && speed < 0.5f) return;
    // A top speed of zero or less selects the full rate and avoids the division.
    const float k = m_maxChuffRateSpeed > 0.0f ? std::clamp(speed / m_maxChuffRateSpeed, 0.0f, 1.0f) : 1.0f;
    // The phase counts in chuffs. With the default rates, a speed of 30 gives k = 0.5 and 1.5 +
    // 0.5 * 5.5 = 4.25 chuffs per second.
    m_chuffPhase += dt * (m_minChuffRate + k * (m_maxChuffRate - m_minChuffRate));
    if (m_chuffPhase < 1.0f) return;
    // The fraction is kept so the rhythm does not drift: 1.3 becomes 0.3. A long frame reaching
    // 2.4 still gives one chuff and leaves 0.4.
    m_chuffPhase -= std::floor(m_chuffPhase);
    engine::AudioSource* s = m_chuffSource.Get();
    if (!s || !m_chuff.audioClip) return;
    // Every other chuff a little weaker and higher, like the two sides of the cylinder.
    const bool accent = m_chuffs++ % 2 == 0;
    s->SetPitch((accent ? 1.0f : 1.06f) * (0.9f + 0.2f * k));
    // The factors multiply: with the default coast volume, a weak chuff while coasting plays at
    // 0.35 * 0.8 = 0.28 of the clip's volume.
    s->PlayOneShot(m_chuff.audioClip, m_chuff.volume * (driving ? 1.0f : m_coastVolume) * (accent ? 1.0f : 0.8f));
}

void TrainSounds::Screech(float dt, Train& train) {
    const float target = std::clamp(train.DegreeOfDanger(), 0.0f, 1.0f);
    const float time = target > m_screechLevel ? m_screechRise : m_screechFall;
    // Exponential smoothing, so the result hardly depends on the frame rate. Rising from 0 to 1
    // with a time of 0.08, the level reaches about 0.63 after 0.08 seconds. A time of zero or less
    // jumps straight to the target.
    m_screechLevel += (target - m_screechLevel) * (time > 0.0f ? 1.0f - std::exp(-dt / time) : 1.0f);
    if (engine::AudioSource* s = m_screechSource.Get()) {
        s->SetVolume(m_screech.volume * m_screechLevel);
        s->SetPitch(0.9f + 0.25f * m_screechLevel);
    }
}
