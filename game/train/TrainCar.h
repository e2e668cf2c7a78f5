#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
class SplineController;
class Transform;
} // namespace engine
class Train;

/// One car of a train. Three spline controllers carry it along the track: one for its body
/// (whose distance is the car's Position) and one for each axle, AxisDistance / 2 ahead of and
/// behind the body. Each frame, after all updates, the car hands the train's speed to the three
/// controllers and moves drifted axles back to their places. It shows skidding sparks on either
/// side, tilts its visible body about one of two pivot lines, and derails: its rigid bodies are
/// given to the physics with the train's speed and a random spin, and it never returns to the
/// track.
///
/// Template data: the controllers, the spark systems, two tilt axes (siblings of the geometry
/// root: element 0 for angles above 0, element 1 for 0 and below), the geometry root and an
/// optional derail effect. A car needs a Train above it.
class TrainCar : public engine::Component {
public:
    enum class Side { LEFT = 0, RIGHT = 1, BOTH = 2 };

    static void Reflect(engine::TypeBuilder<TrainCar>& t);

    void Start() override;
    void LateUpdate() override;

    /// Stores the car number, finds the train above and, when it has a track spline, gives the
    /// three controllers that spline and the train's speed.
    void setup(int carNumber);
    /// The three controllers get the train's spline and current speed.
    void updateSpeed();

    /// The body controller's distance along the spline (0 without one).
    float Position() const;
    /// Puts the body at `v` and the axles AxisDistance / 2 either side. Setting the current
    /// value changes nothing; a derailed car is no longer placed.
    void SetPosition(float v);
    /// The body controller's transform: its forward is the car's heading.
    engine::Transform* BodyTransform() const;
    /// Sparks of the two sides: the named side at `level` (0..1, the share of its systems that
    /// play), the other side stopped; BOTH sets both to `level`.
    void ShowSkiddingEffects(Side side, float level);
    /// Rolls the visible body by `angle` degrees about the car's forward axis, pivoting on the
    /// tilt axis of that direction; 0 puts it back at rest.
    void SetTilt(float angle);
    /// Derails the car at `speed` along each body's heading.
    void FallOff(float speed);

    bool HasFallenOff() const { return m_fallenOff; }
    bool HasControllers() const;
    int CarriageNumber() const { return m_carriageNumber; }
    engine::SplineController* WaggonController() const;
    engine::SplineController* FrontAxisController() const;
    engine::SplineController* BackAxisController() const;
    engine::Transform* CameraChaseTarget() const;
    engine::Transform* GeometryRoot() const;
    const std::vector<engine::Ref<engine::ParticleSystem>>& SkiddingEffects(Side side) const {
        return side == Side::RIGHT ? m_skiddingEffectsRight : m_skiddingEffectsLeft;
    }
    const std::vector<engine::Ref<engine::Rigidbody>>& RigidBodies() const { return m_rigidBodies; }
    Train* GetTrain() const;

    /// Plays the first trunc(n * level) of `systems` (with their children) and stops the rest;
    /// a level of 0 or below stops them all.
    static void SetSkiddingLevel(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, float level);

    // Template data (the names the content uses).
    engine::Ref<engine::SplineController> Waggon;
    engine::Ref<engine::SplineController> FrontAxis;
    engine::Ref<engine::SplineController> BackAxis;

private:
    void CorrectAxles();

    engine::Ref<engine::Transform> m_cameraChaseTarget;
    std::vector<engine::Ref<engine::ParticleSystem>> m_skiddingEffectsLeft;
    std::vector<engine::Ref<engine::ParticleSystem>> m_skiddingEffectsRight;
    engine::Ref<engine::ParticleSystem> m_derailParticleSystem;
    std::vector<engine::Ref<engine::Transform>> m_tiltAxes;
    engine::Ref<engine::Transform> m_geometryRoot;

    // Gathered when the car first runs.
    std::vector<engine::Ref<engine::Rigidbody>> m_rigidBodies;
    std::vector<glm::vec3> m_railOffsets;
    bool m_started = false;

    engine::Ref<Train> mTrain;
    int m_carriageNumber = 0;
    bool m_fallenOff = false;
};
