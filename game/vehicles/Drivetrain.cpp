/*
 * Advances a vehicle's speed, fuel and gradient by one time step, with Step and Coast sharing the
 * same slope and friction rules so that a coast predicted from passed-in values agrees with an
 * unthrusted Step.
 */
#include "game/vehicles/Drivetrain.h"

#include <algorithm>
#include <cmath>

Drivetrain::Stepped Drivetrain::Step(const glm::vec3& forward, float gravityY, bool held, float dt) {
    Stepped stepped;
    stepped.speedBefore = m_speed;
    m_gradient = GradientOf(forward, m_gradient);
    float a = SlopeAcceleration(m_gradient, gravityY);
    // Fuel is tested before it burns, so the step that empties the tank still gets its full
    // thrust.
    if (held && m_fuel > 0.0f) {
        m_fuel = BurnFuel(m_fuel, m_rateOfFuelBurn, dt);
        a = ThrustAcceleration(a + m_power, m_minAccelerationWhenThrusting);
        stepped.thrust = true;
    }
    m_speed = AccelerateWithFriction(m_speed, a, m_friction, m_minFriction, dt);
    return stepped;
}

float Drivetrain::Coast(float speed, float gradient, float gravityY, float dt) const {
    return AccelerateWithFriction(speed, SlopeAcceleration(gradient, gravityY), m_friction, m_minFriction, dt);
}

float Drivetrain::GradientOf(const glm::vec3& forward, float last) {
    const float run = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    return run > 1e-6f ? forward.y / run : last;
}

float Drivetrain::BurnFuel(float fuel, float rate, float dt) {
    const float left = fuel - rate * dt;
    return left <= 0.0f ? 0.0f : left;
}

float Drivetrain::AccelerateWithFriction(float speed, float acceleration, float perSpeed, float least, float dt) {
    // With speed 10, acceleration 20, perSpeed 0.2, least 3 and dt 0.1, friction is max(2, 3) = 3,
    // and the speed goes to 12, then 11.7.
    const float friction = std::max(perSpeed * std::fabs(speed), least);
    speed += acceleration * dt;
    const float sign = speed >= 0.0f ? 1.0f : -1.0f;
    return speed - std::min(friction * dt, std::fabs(speed)) * sign;
}
