#pragma once

/// Linear maps between ranges.
class MathHelper {
public:
    MathHelper() = delete;

    /// Maps `value` from in min..in max onto out min..out max (equal input bounds divide by 0).
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
        return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
    }
    /// The same, held within out min..out max (either order).
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
        const float v = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
        const float lo = outMin < outMax ? outMin : outMax;
        const float hi = outMin < outMax ? outMax : outMin;
        return v < lo ? lo : (v > hi ? hi : v);
    }
};
