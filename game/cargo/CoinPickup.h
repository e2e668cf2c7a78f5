#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// A coin that spins about its local vertical axis and can be collected: the coin model is
/// hidden, the burst object shown, and the coin's own object destroyed COLLECTED_LIFETIME
/// seconds later. Collect is reached through events bound in scene data.
class CoinPickup : public engine::Component {
public:
    /// Seconds between Collect and the object's destruction (the burst plays meanwhile).
    static constexpr float COLLECTED_LIFETIME = 2.0f;

    static void Reflect(engine::TypeBuilder<CoinPickup>& t);

    void Start() override;
    void Update() override;

    void Collect();
    bool Collected() const { return m_collected; }

    /// Degrees per second about the coin's local y.
    float m_rotationSpeed = 0.0f;
    engine::Ref<engine::GameObject> m_coin;
    engine::Ref<engine::GameObject> m_collectParticleSystem;
    /// Degrees of starting angle per world unit of |x| + |z|, for coins that do not spin in step.
    float m_rotationOffset = 0.0f;
    bool m_rotateInSync = true;

private:
    bool m_collected = false;
};
