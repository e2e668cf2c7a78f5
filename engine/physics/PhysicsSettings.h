#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// Project-wide physics configuration (the "physics" part of assets/ProjectSettings.json).
struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Solver passes per sub-step.
    int solverIterations = 10;
    /// Most sub-steps per physics step. Kinematic bodies travel in as many slices, so a
    /// container moving 2 units per step moves 2 / substeps per solve.
    int substeps = 4;
    /// A step is cut into sub-steps only while a moving collider's velocity changes faster
    /// than this (u/s^2): one more slice per this much, up to `substeps`. 0: always `substeps`.
    /// Steady motion, however fast, is solved in one step; hard stops and sharp bumps in slices.
    float substepAcceleration = 30.0f;
    /// Whether ray casts report trigger colliders when the caller does not say.
    bool queriesHitTriggers = true;
    /// Surface friction of every collider; a contact uses the mean of the two.
    float defaultFriction = 0.6f;
    /// Restitution of every collider; a contact uses the mean of the two.
    float defaultBounciness = 0.0f;
    /// Bodies slower than this (u/s, and rad/s for turning) for two seconds fall asleep.
    float sleepVelocity = 0.1f;
    /// Bit b of ignore[a] set: layers a and b do not collide (kept symmetric).
    std::array<uint32_t, 32> ignore{};

    bool Ignores(int a, int b) const;
    void SetIgnore(int a, int b, bool ignore);
    /// Layers that collide with layer a (bits).
    uint32_t CollisionMask(int a) const;

    /// Reads a project settings document: "layers" (object of layer number -> name, as the
    /// content loader reads it; the engine's own layers keep their names), "ignoreCollisions"
    /// (pairs of layer names or numbers),
    /// "gravity" ([x,y,z]) and the optional "physics" object with "solverIterations",
    /// "substeps", "substepAcceleration", "queriesHitTriggers", "defaultFriction", "defaultBounciness" and
    /// "sleepVelocity". Layer names are applied to Layers. Throws ContentError naming `file`
    /// and the JSON path; on error nothing is changed.
    static PhysicsSettings FromJson(const nlohmann::json& doc, const std::string& file,
                                    std::array<std::string, 32>& layerNamesOut);
};

} // namespace engine
