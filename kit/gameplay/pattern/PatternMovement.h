#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
} // namespace engine

namespace VTGameplay {

class Spline;

/// A small tween: over m_duration seconds it drives a transform's local rotation (Euler
/// degrees), local scale or local position from m_initial to m_end through the easing curve
/// m_curve, or moves it along a kit Spline (the curve maps progress to the spline parameter),
/// optionally facing along the path. Passes can repeat (m_loops; negative for ever), ping-pong,
/// run reversed and start at a phase (m_initialTime). When the last pass ends the play's
/// callback receives the time overshot past the end, so chained tweens keep exact time.
class PatternMovement : public engine::Component {
public:
    enum TYPE { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    enum DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
    using Callback = std::function<void(float overshootSeconds)>;

    static void Reflect(engine::TypeBuilder<PatternMovement>& b);

    /// On an object with a Pattern, the pattern drives this movement: its own play-at-start,
    /// loops, start offset and ping-pong are cleared.
    void Awake() override;
    void Start() override;
    void Update() override;

    void Play(Callback callback, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    void PlayBackwards(Callback callback, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    /// Stops; with reset the driven transform returns to the start pose.
    void Stop(bool reset = true);
    /// Only stops; a later Play starts over.
    void Pause() { m_active = false; }

    void SetMovementTarget(engine::Transform* target);
    void SetLoops(int loops) { m_loops = loops; }
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    void SetPositionInitial(const glm::vec3& v) { m_initial = v; }
    void SetPositionEnd(const glm::vec3& v) { m_end = v; }
    void ApplyOffset(const glm::vec3& v);

    /// The blend from m_initial to m_end (or back, when running reversed) by m_curve(ratio).
    glm::vec3 GetValue(float ratio) const;
    /// Turns the driven transform to look along the spline at parameter d.
    void SplineRotation(float d);
    glm::vec3 GetSplinePoint(float t) const;
    /// Unit direction of the spline at raw parameter t (zero without a spline).
    glm::vec3 GetSplineDirection(float t) const;
    /// Number of curves of the spline (0 without one).
    int GetSplineCount() const;
    engine::Color GetSplineDirectionColour() const { return m_directionColour; }
    void SetEditorValues(const engine::Color& colour) { m_directionColour = colour; }

    int Loops() const { return m_loops; }
    TYPE PatternType() const { return m_type; }
    TYPE GetPatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    float Duration() const { return m_duration; }
    glm::vec3 Initial() const { return m_initial; }
    glm::vec3 GetStart() const { return m_initial; }
    glm::vec3 End() const { return m_end; }
    glm::vec3 GetEnd() const { return m_end; }
    /// The driven transform: the target set, or this component's own.
    engine::Transform* MovementTransform() const;
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    void SetRotationDirectionVector(DirectionVector v) { m_rotationDirectionVector = v; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    void SetOrientate(bool orientate) { m_orientateToSplineDirection = orientate; }

    // Run state, for tools and tests.
    bool IsActive() const { return m_active; }
    float Timer() const { return m_timer; }
    bool IsReversedNow() const { return m_internalReversed; }

    // Set-up from code (content sets these by field name).
    void Configure(TYPE type, const glm::vec3& initial, const glm::vec3& end, float duration,
                   engine::AnimationCurve curve);
    void SetPingPong(bool pingpong) { m_pingpong = pingpong; }
    void SetReversed(bool reversed) { m_reversed = reversed; }
    void SetInitialTime(float seconds) { m_initialTime = seconds; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }
    void SetPlayAtStart(bool play) { m_playAtStart = play; }
    void SetSpline(Spline* spline);
    void SetCurve(engine::AnimationCurve curve) { m_curve = std::move(curve); }

private:
    friend class Pattern;
    void Begin(Callback callback, float timeOffset, float speedMultiplier, bool backwards, bool handoff);
    void Apply(float ratio);

    TYPE m_type = DELAY;
    glm::vec3 m_initial{0.0f};
    glm::vec3 m_end{1.0f};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 0.0f;
    int m_loops = 0;
    engine::AnimationCurve m_curve;
    float m_initialTime = 0.0f;
    float m_timeOffset = 0.0f;
    bool m_playAtStart = false;
    engine::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = UP;
    bool m_orientateToSplineDirection = false;
    engine::Color m_directionColour = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    engine::Ref<engine::Transform> m_MovementTransform;

    float m_timer = 0.0f;
    bool m_active = false;
    bool m_internalReversed = false;
    int m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1.0f;
    // A play handed on from another movement inside this frame's updates already carries this
    // frame's time in its offset; it must not add the frame time again.
    int m_handoffFrame = -1;
};

} // namespace VTGameplay
