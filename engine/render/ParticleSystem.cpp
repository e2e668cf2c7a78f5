/*
 * Simulates particles on the CPU, from emission to death. LateUpdate feeds the frame time to
 * Advance, which moves and retires live particles, then runs the emission clock and calls Emit and
 * FireBursts for new ones. Play, Stop, Pause and Clear act on the system and, by default, its
 * children. Two fields carry the play state: m_state and m_emitting, so a system can be playing
 * while it only drains its last particles. WorldParticle turns a stored particle into what is
 * drawn.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& Enabled() {
    static std::vector<ParticleSystem*> v;
    return v;
}
glm::vec3 s_gravity{0.0f, -9.81f, 0.0f};
uint64_t s_nextSeed = 0x9E3779B97F4A7C15ull;
} // namespace

void ParticleSystem::SetGravity(const glm::vec3& g) { s_gravity = g; }

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() { return Enabled(); }

float ParticleSystem::Random01() {
    // Own generator (xorshift64*): particles must not shift the game's shared random sequence.
    if (m_rng == 0) {
        // Zero marks an unseeded generator and is also a state xorshift can never leave, so the
        // low bit is forced on. Each system moves the shared seed along and gets its own sequence.
        s_nextSeed += 0x9E3779B97F4A7C15ull;
        m_rng = s_nextSeed | 1u;
    }
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    uint64_t r = m_rng * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    auto v = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    if (std::find(v.begin(), v.end(), this) == v.end()) v.insert(v.begin(), this);
    return v;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) ps->PlaySelf();
}

void ParticleSystem::PlaySelf() {
    // Resuming keeps the clock, the carry and m_emitting, so a system paused while draining goes
    // on draining.
    if (m_state == State::PAUSED) {
        m_state = State::PLAYING;
        return;
    }
    if (m_state == State::PLAYING && m_emitting) return;
    // Particles still alive from an earlier run are kept; only the cycle clock, carry and delay
    // restart.
    m_state = State::PLAYING;
    m_emitting = true;
    m_time = 0.0f;
    m_emitCarry = 0.0;
    m_delayLeft = std::max(0.0f, Pick(m_main.startDelay));
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* ps : Targets(withChildren)) ps->StopSelf(behavior);
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    m_emitting = false;
    if (behavior == StopBehavior::STOP_EMITTING_AND_CLEAR) m_particles.clear();
    // With particles left, a playing system stays PLAYING until Advance sees the last one die. A
    // paused one goes back to PLAYING, because Advance skips paused systems and its particles
    // would never finish.
    if (m_state == State::PAUSED || m_particles.empty())
        m_state = m_particles.empty() ? State::STOPPED : State::PLAYING;
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren))
        if (ps->m_state == State::PLAYING) ps->m_state = State::PAUSED;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->m_particles.clear();
        if (ps->m_state == State::PLAYING && !ps->m_emitting) ps->m_state = State::STOPPED;
    }
}

void ParticleSystem::Emit(int count) {
    // maxParticles may have been lowered below the live count, hence the floor at zero.
    const int room = std::max(0, m_main.maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = m_main.simulationSpace == SimulationSpace::WORLD;
    const Transform* t = transform();
    for (int i = 0; i < count; ++i) {
        glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
        if (m_shape.enabled) {
            const float r = std::max(0.0f, m_shape.radius);
            const float inner = 1.0f - Mathf::Clamp01(m_shape.radiusThickness);
            if (m_shape.shapeType == ShapeType::CONE) {
                float a = Random01() * 2.0f * Mathf::PI;
                // The square root spreads starts evenly over the disc's area. With radius 2, inner
                // 0 and a draw of 0.25, d is 1: a quarter of the particles fall within half the
                // radius, which holds a quarter of the area.
                float d = r * std::sqrt(inner * inner + (1.0f - inner * inner) * Random01());
                glm::vec2 radial(std::cos(a), std::sin(a));
                pos = glm::vec3(radial * d, 0.0f);
                // Direction leans outwards in proportion to how far out the particle starts.
                float spread = std::tan(Mathf::Clamp(m_shape.angle, 0.0f, 89.0f) * Mathf::DEG2RAD);
                // A zero radius has no distance to go by, so a random share fills the cone instead
                // of sending every particle straight ahead.
                float share = r > 0 ? d / r : Random01();
                dir = glm::normalize(glm::vec3(radial * spread * share, 1.0f));
            } else {
                // Uniform direction on the sphere.
                float z = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
                float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = glm::vec3(s * std::cos(a), s * std::sin(a), z);
                if (m_shape.shapeType == ShapeType::HEMISPHERE) dir.z = std::fabs(dir.z);
                // Cube root for the same reason, by volume: with inner 0, a draw of 0.125 lands at
                // half the radius.
                float d = r * std::cbrt(inner * inner * inner + (1.0f - inner * inner * inner) * Random01());
                pos = dir * d;
            }
        }
        Particle p;
        p.position = pos;
        p.velocity = dir * Pick(m_main.startSpeed);
        // World particles are converted once, at birth, so they stay behind when the object moves;
        // local ones are converted in WorldParticle and follow it.
        if (world) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(p.velocity);
        }
        p.size = std::max(0.0f, Pick(m_main.startSize));
        // The minimum keeps the age share in WorldParticle a valid division.
        p.lifetime = std::max(1e-3f, Pick(m_main.startLifetime));
        p.color = Color::Lerp(m_main.startColor.min, m_main.startColor.max, Random01());
        m_particles.push_back(p);
    }
}

// The window includes from and excludes to, so a burst on the border of two slices fires once: at
// 0.1 it is skipped by 0 to 0.1 and fired by 0.1 to 0.2. Probability is rolled separately for each
// repeat.
void ParticleSystem::FireBursts(float from, float to) {
    for (const Burst& b : m_emission.bursts) {
        int cycles = std::max(1, b.cycleCount);
        for (int c = 0; c < cycles; ++c) {
            float at = b.time + static_cast<float>(c) * std::max(1e-4f, b.repeatInterval);
            if (at < from || at >= to) continue;
            if (b.probability < 1.0f && Random01() >= b.probability) continue;
            Emit(b.count);
        }
    }
}

void ParticleSystem::Advance(float dt) {
    if (m_state == State::PAUSED || dt <= 0.0f) return;
    dt *= std::max(0.0f, m_main.simulationSpeed);

    // Age and move what is alive first, so particles born this frame start at their origin.
    glm::vec3 g = s_gravity * m_main.gravityModifier;
    // Local velocities are in the object's axes, so world gravity is turned into them to keep
    // pulling the same way when the object rotates.
    if (m_main.simulationSpace == SimulationSpace::LOCAL) g = transform()->InverseTransformDirection(g);
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());

    if (m_state == State::PLAYING && m_emitting) {
        float step = dt;
        if (m_delayLeft > 0.0f) {
            m_delayLeft -= step;
            // Time left over once the delay ends goes to emission: a delay of 0.01 against a step
            // of 0.016 leaves 0.006.
            step = m_delayLeft < 0.0f ? -m_delayLeft : 0.0f;
            if (m_delayLeft < 0.0f) m_delayLeft = 0.0f;
        }
        // A zero duration would make every slice zero and the loop below would never use up its
        // step.
        const float duration = std::max(1e-3f, m_main.duration);
        // With a duration of 5, a clock at 4.9 and a step of 0.3, the first slice is 0.1; a
        // looping system then spends 0.2 in the next cycle, while others stop emitting.
        while (step > 0.0f && m_emitting) {
            // One slice per cycle, so a long frame in a looping system repeats its bursts.
            float slice = std::min(step, duration - m_time);
            float from = m_time;
            m_time += slice;
            step -= slice;
            if (m_emission.enabled) {
                m_emitCarry += static_cast<double>(std::max(0.0f, m_emission.rateOverTime)) * slice;
                // The small tolerance lets 10/s over 60 frames of 1/60 s give exactly 10.
                int n = static_cast<int>(std::floor(m_emitCarry + 1e-4));
                if (n > 0) {
                    m_emitCarry -= n;
                    Emit(n);
                }
                // The last slice reaches slightly past the end, so with a duration of 5 a burst
                // timed at exactly 5 still fires.
                FireBursts(from, m_time >= duration ? duration + 1e-6f : m_time);
            }
            if (m_time >= duration) {
                if (m_main.loop)
                    m_time = 0.0f;
                else
                    m_emitting = false;
            }
        }
    }
    if (m_state == State::PLAYING && !m_emitting && m_particles.empty()) m_state = State::STOPPED;
}

void ParticleSystem::WorldParticle(const Particle& p, glm::vec3& position, float& size, Color& color) const {
    position = m_main.simulationSpace == SimulationSpace::WORLD ? p.position : transform()->TransformPoint(p.position);
    // At age 1 of lifetime 4 the share is 0.25, so a size going from 1 to 0 gives 0.75 of the
    // start size.
    float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    size =
        p.size * (m_sizeOverLifetime.enabled ? Mathf::Lerp(m_sizeOverLifetime.start, m_sizeOverLifetime.end, t) : 1.0f);
    color = m_colorOverLifetime.enabled ? p.color * Color::Lerp(m_colorOverLifetime.start, m_colorOverLifetime.end, t)
                                        : p.color;
}

void ParticleSystem::OnEnable() {
    Enabled().push_back(this);
    if (m_main.playOnAwake) {
        // Resetting first makes PlaySelf take its full restart path; left playing or paused, it
        // would return early.
        m_state = State::STOPPED;
        m_emitting = false;
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Nothing survives a disable, so enabling again starts with no old particles.
    m_particles.clear();
    m_emitting = false;
    m_state = State::STOPPED;
}

void ParticleSystem::LateUpdate() { Advance(Time::deltaTime()); }

} // namespace engine
