#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

/// A bang from the sound layer each time its particle system bursts: a jump of at least
/// `m_minBurst` particles between two frames (a firework going off).
class BurstSound : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BurstSound>& t);

    void Start() override;
    void LateUpdate() override;

    int Bursts() const { return m_bursts; }

    engine::Ref<engine::ParticleSystem> m_particleSystem;
    int m_minBurst = 20;

private:
    int m_lastCount = 0;
    int m_bursts = 0;
};
