/*
 * Compares the particle count with last frame's and plays a bang on a large enough jump.
 */
#include "game/audio/BurstSound.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/audio/GameSounds.h"

void BurstSound::Reflect(engine::TypeBuilder<BurstSound>& t) {
    t.Field("m_particleSystem", &BurstSound::m_particleSystem).Field("m_minBurst", &BurstSound::m_minBurst);
}

void BurstSound::Start() {
    // A source set beforehand wins over the sibling component.
    if (!m_particleSystem.Get()) m_particleSystem = GetComponent<engine::ParticleSystem>();
}

void BurstSound::LateUpdate() {
    engine::ParticleSystem* ps = m_particleSystem.Get();
    if (!ps) return;
    const int count = ps->particleCount();
    // Going from 5 to 30 is 25 and passes the default 20; slow growth never adds up.
    if (count - m_lastCount >= m_minBurst) {
        ++m_bursts;
        if (GameSounds* sounds = GameSounds::Current()) sounds->PlayBang();
    }
    m_lastCount = count;
}
