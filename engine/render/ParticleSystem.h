#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// A value picked uniformly between min and max for each particle (equal ends: a constant).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {} // NOLINT: a plain number means a constant
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

/// A colour picked between two colours for each particle.
struct ColorRange {
    Color min = Color::white();
    Color max = Color::white();
    ColorRange() = default;
    ColorRange(const Color& c) : min(c), max(c) {} // NOLINT: a plain colour means a constant
    ColorRange(const Color& a, const Color& b) : min(a), max(b) {}
};

/// Particles simulated on the CPU every frame (also headless, so counts and play state are
/// real without a display) and drawn as camera-facing soft discs.
///
/// Timeline: Play starts a cycle of m_main.duration seconds (after startDelay). Emission adds
/// rateOverTime particles per second (fractions carry over between frames) plus each burst
/// when the cycle time passes its time. A looping system starts the next cycle at the end;
/// otherwise it stops emitting. Stop ends emission and lets live particles finish.
class ParticleSystem : public Component {
public:
    enum class SimulationSpace { LOCAL, WORLD };
    enum class ShapeType { CONE, SPHERE, HEMISPHERE };
    enum class StopBehavior { STOP_EMITTING, STOP_EMITTING_AND_CLEAR };

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        ParticleRange startDelay{0.0f};
        ParticleRange startLifetime{5.0f};
        ParticleRange startSpeed{5.0f};
        ParticleRange startSize{1.0f};
        ColorRange startColor{Color::white()};
        /// Multiplier on the world gravity (0: none).
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        SimulationSpace simulationSpace = SimulationSpace::LOCAL;
        float simulationSpeed = 1.0f;
        static void Reflect(TypeBuilder<MainModule>& t);
    };
    struct Burst {
        float time = 0.0f; // seconds into the cycle
        int count = 30;
        int cycleCount = 1;
        float repeatInterval = 0.01f;
        float probability = 1.0f;
        static void Reflect(TypeBuilder<Burst>& t);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f; // particles per second
        std::vector<Burst> bursts;
        static void Reflect(TypeBuilder<EmissionModule>& t);
    };
    /// Where particles start and which way they fly, in the object's space: a cone opens
    /// along +Z from a disc of `radius`; spheres emit outwards from inside `radius`.
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::CONE;
        float angle = 25.0f; // cone half-angle, degrees
        float radius = 1.0f;
        /// Share of the radius particles start in, measured from the surface (0: surface only).
        float radiusThickness = 1.0f;
        static void Reflect(TypeBuilder<ShapeModule>& t);
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::white();
        Color end{1.0f, 1.0f, 1.0f, 0.0f};
        static void Reflect(TypeBuilder<ColorOverLifetimeModule>& t);
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;
        float end = 0.0f;
        static void Reflect(TypeBuilder<SizeOverLifetimeModule>& t);
    };

    struct Particle {
        glm::vec3 position{0.0f}; // in the simulation space
        glm::vec3 velocity{0.0f};
        Color color;
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    MainModule m_main;
    EmissionModule m_emission;
    ShapeModule m_shape;
    ColorOverLifetimeModule m_colorOverLifetime;
    SizeOverLifetimeModule m_sizeOverLifetime;

    MainModule& main() { return m_main; }
    EmissionModule& emission() { return m_emission; }
    ShapeModule& shape() { return m_shape; }

    /// Starts (or resumes) emission; a system already emitting carries on unchanged.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::STOP_EMITTING);
    void Pause(bool withChildren = true);
    /// Removes the live particles.
    void Clear(bool withChildren = true);
    /// Emits `count` particles at once (capped by maxParticles), whether playing or not.
    void Emit(int count);
    /// Advances the simulation by dt game seconds (the engine calls it each frame).
    void Advance(float dt);

    /// From Play until emission has ended and the last particle has died.
    bool isPlaying() const { return m_state == State::PLAYING; }
    bool isEmitting() const { return m_state == State::PLAYING && m_emitting; }
    bool isPaused() const { return m_state == State::PAUSED; }
    bool isStopped() const { return m_state == State::STOPPED; }
    /// Emitting or has live particles.
    bool IsAlive() const { return isEmitting() || !m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    /// Seconds into the current cycle.
    float time() const { return m_time; }
    const std::vector<Particle>& particles() const { return m_particles; }
    /// A particle's position and size in the world, with its current colour.
    void WorldParticle(const Particle& p, glm::vec3& position, float& size, Color& color) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static const std::vector<ParticleSystem*>& enabledSystems();
    /// World gravity the gravity modifier scales (default 0, -9.81, 0).
    static void SetGravity(const glm::vec3& g);

    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    enum class State { STOPPED, PLAYING, PAUSED };
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void FireBursts(float from, float to);
    float Random01();
    float Pick(const ParticleRange& r) { return r.min + (r.max - r.min) * Random01(); }
    std::vector<ParticleSystem*> Targets(bool withChildren);

    std::vector<Particle> m_particles;
    State m_state = State::STOPPED;
    bool m_emitting = false;
    float m_time = 0.0f;
    float m_delayLeft = 0.0f;
    double m_emitCarry = 0.0;
    uint64_t m_rng = 0;
};

} // namespace engine
