#pragma once
#include <glm/vec3.hpp>

/// A vehicle's drive along its track: the tank, the engine, the speed and the one step that
/// changes them. Each step takes the slope of the vehicle's forward direction, gravity's pull
/// along it, the thrust of the player's hold (burning fuel, while there is any; never less than
/// the least acceleration) and friction (at least a minimum, taken from the speed before the
/// step, bringing the speed towards rest but never past it), in that order.
///
/// A vehicle owns one (Vehicle::m_drive) and reads its tuning from the vehicle's own content
/// fields: Field("m_power", &Vehicle::m_drive, &Drivetrain::m_power). What a step means for the
/// level (running dry, passing the finish, the smoke) is the vehicle's to decide.
///
/// Units: speeds in units per second, accelerations in units per second squared, fuel in tank
/// units, `forward` in world space, gravity's vertical component negative downwards.
class Drivetrain {
public:
    /// What one Step did.
    struct Stepped {
        /// The hold pushed: fuel was left when it began.
        bool thrust = false;
        /// The speed the step started from (the out-of-fuel test and the smoke read it).
        float speedBefore = 0.0f;
    };

    /// One step of `dt`: the gradient of `forward`, gravity's pull along it, thrust when `held`
    /// with fuel left, then friction.
    Stepped Step(const glm::vec3& forward, float gravityY, bool held, float dt);
    /// The speed after a step of `dt` without thrust from `speed` on a slope of `gradient`: how
    /// a dry coast goes on (a prediction plays it forward with this).
    float Coast(float speed, float gradient, float gravityY, float dt) const;

    float Fuel() const { return m_fuel; }
    float Speed() const { return m_speed; }
    /// Rise over horizontal run of the forward direction, as of the last step.
    float Gradient() const { return m_gradient; }
    /// A full tank.
    void Fill() { m_fuel = m_maxFuel; }
    void SetFuel(float fuel) { m_fuel = fuel; }
    void SetSpeed(float speed) { m_speed = speed; }

    // --- The rules of a step, one at a time ---
    /// Rise over horizontal run of `forward`; straight up or down has no run, so `last` stays.
    static float GradientOf(const glm::vec3& forward, float last);
    /// Fuel left after burning at `rate` for `dt`, never below 0.
    static float BurnFuel(float fuel, float rate, float dt);
    /// The least acceleration while thrusting: `acceleration` raised to `least` if it is less.
    static float ThrustAcceleration(float acceleration, float least) {
        return acceleration < least ? least : acceleration;
    }
    /// The speed after one step of `acceleration` and friction max(perSpeed·|speed|, least),
    /// taken from the speed before the step; friction brings the speed towards 0, never past.
    static float AccelerateWithFriction(float speed, float acceleration, float perSpeed, float least, float dt);

    // --- Tuning: content, read under the owning vehicle's field names (the truck's defaults) ---
    /// Fuel burnt per second while thrusting.
    float m_rateOfFuelBurn = 25.0f;
    /// Fuel below which fuel counts as low.
    float m_lowFuelLevel = 20.0f;
    /// Friction deceleration per unit of speed, and the least friction deceleration.
    float m_friction = 0.2f;
    float m_minFriction = 3.0f;
    /// Scale of gravity along slopes.
    float m_gravityMultiplier = 4.0f;
    float m_minAccelerationWhenThrusting = 1.0f;
    /// Acceleration added while thrusting.
    float m_power = 20.0f;
    /// Tank size.
    float m_maxFuel = 1000.0f;

private:
    /// Gravity's pull along a slope of `gradient`.
    float SlopeAcceleration(float gradient, float gravityY) const {
        return gradient * (m_gravityMultiplier * gravityY);
    }

    float m_fuel = 0.0f;
    float m_speed = 0.0f;
    float m_gradient = 0.0f;
};
