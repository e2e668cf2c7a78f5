#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// One key of an AnimationCurve. Tangents are slopes (value units per time unit) on either side
/// of the key; an infinite tangent makes the segment on that side a step holding the left key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float t, float v, float inT = 0.0f, float outT = 0.0f)
        : time(t), value(v), inTangent(inT), outTangent(outT) {}
};

/// A curve of keys joined by cubic Hermite segments, held at the first and last key's value
/// outside their times. Used for easing, jump profiles and tuning tables authored in content.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; a key at the same time as an earlier one replaces it.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: slow out of (t0, v0), slow into (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// The value v from t0 to t1 (and, held, everywhere).
    static AnimationCurve Constant(float t0, float t1, float v);

    /// Reads {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2}, ...]}. Tangents default
    /// to 0 and may be the strings "Infinity" / "-Infinity" for steps. Keys may come in any
    /// order but no two may share a time. On failure returns an empty curve and sets `error` to
    /// a message naming the JSON path of the fault (the caller adds the file name).
    static AnimationCurve FromJson(const nlohmann::json& json, std::string& error);
    nlohmann::json ToJson() const;

    /// Value at time t; 0 for a curve without keys.
    float Evaluate(float t) const;
    float operator()(float t) const { return Evaluate(t); }

    /// Inserts a key in time order; returns its index, or -1 if a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    /// Replaces key `index` (kept in time order); returns its new index, or -1 if out of range.
    int MoveKey(int index, const Keyframe& key);

    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int Length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys[static_cast<size_t>(index)]; }

    bool operator==(const AnimationCurve& other) const;

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine
