#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/SplineContainer.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Direction along a spline: towards its end or towards its start.
enum class SplineDirection {
    FORWARD = 1,
    BACKWARD = -1,
};

/// Holds its object at a distance along a spline: each frame it moves by its speed, puts the
/// object at the spline's world position there and (by default) turns it to look along the
/// spline with the spline's up, then runs AfterUpdate(). With no spline it does nothing.
///
/// Positions are distances in world units from the spline's start. Past the ends they follow
/// the clamping rule; on a closed spline CLAMP wraps like LOOP (a loop has no ends to stop at).
class SplineController : public Component {
public:
    /// Content fields: "m_spline" ({"ref": id} of a SplineContainer), "m_useCache", "m_speed",
    /// "m_position" (distance), "m_direction" ("FORWARD"/"BACKWARD"), "m_clamping"
    /// ("CLAMP"/"LOOP"/"PING_PONG"), "m_orientToSpline".
    static void Reflect(TypeBuilder<SplineController>& b);

    /// First run: places the object at its starting position.
    void Start() override;
    void Update() override;

    SplineContainer* Spline() const { return m_spline.Get(); }
    /// Keeps the distance (brought onto the new spline) and places the object. Setting the same
    /// spline again changes nothing.
    void SetSpline(SplineContainer* spline);
    bool UseCache() const { return m_useCache; }
    void SetUseCache(bool useCache) { m_useCache = useCache; }
    /// Units per second along the current direction; negative runs the other way.
    float Speed() const { return m_speed; }
    void SetSpeed(float unitsPerSecond) { m_speed = unitsPerSecond; }
    SplineDirection Direction() const { return m_direction; }
    void SetDirection(SplineDirection direction) { m_direction = direction; }
    SplineClamping Clamping() const { return m_clamping; }
    void SetClamping(SplineClamping clamping) { m_clamping = clamping; }
    bool OrientToSpline() const { return m_orientToSpline; }
    void SetOrientToSpline(bool orient) { m_orientToSpline = orient; }

    /// Distance from the spline's start.
    float AbsolutePosition() const { return m_position; }
    /// Moves there at once (brought onto the spline by the clamping rule) and places the object.
    void SetAbsolutePosition(float distance);
    /// 0..1 along the spline (0 without a spline).
    float RelativePosition() const;
    void SetRelativePosition(float t);
    /// Jumps by `distance` towards the spline's end (FORWARD) or start (BACKWARD).
    void TeleportBy(float distance, SplineDirection direction);

    /// Puts the object at the current position now.
    void Place();

protected:
    /// Runs after each Update (also when there is no spline); empty by default.
    virtual void AfterUpdate() {}

    Ref<SplineContainer> m_spline;
    bool m_useCache = false;
    float m_speed = 0.0f;
    float m_position = 0.0f;
    SplineDirection m_direction = SplineDirection::FORWARD;
    SplineClamping m_clamping = SplineClamping::CLAMP;
    bool m_orientToSpline = true;

private:
    float BringOnto(float distance);
};

} // namespace engine
