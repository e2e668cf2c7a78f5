/*
 * Keeps a curve as a vector of keys and interpolates between neighbours with cubic Hermite
 * segments. The constructor, AddKey and MoveKey keep the keys in ascending time with no two equal,
 * and Evaluate relies on that for its binary search and for dividing by the time gap. JSON input
 * is checked field by field before it reaches the constructor; the first fault ends the read with
 * an empty curve and a message. Infinite tangents mark steps and pass through JSON as strings.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool SortByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Narrowing a double beyond float range is undefined; map it to the matching infinity instead.
float ToFloat(const nlohmann::json& j) {
    double d = j.get<double>();
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Reads a number or the step markers "Infinity"/"-Infinity". Returns false if neither.
bool ReadTangent(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        out = ToFloat(j);
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "Infinity") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

nlohmann::json TangentToJson(float t) {
    // The JSON library writes a non-finite number as null, which ReadTangent refuses, so
    // infinities go out as the strings it accepts.
    if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
    return t;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // The sort must be stable: among keys of equal time the one given last stays last, and the
    // loop below keeps that one. Keys (1, 5) and (1, 7) leave only (1, 7).
    std::stable_sort(keys.begin(), keys.end(), SortByTime);
    for (const Keyframe& k : keys) {
        if (!m_keys.empty() && m_keys.back().time == k.time)
            m_keys.back() = k;
        else
            m_keys.push_back(k);
    }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // With t0 before t1, both inner tangents equal the chord's slope, which makes the cubic a
    // straight line: (0, 0) to (2, 10) gives slope 5, and t = 1 evaluates to 5.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    // NaN compares false with everything, so it would pass both range checks below and upper_bound
    // would return end(), which must not be dereferenced.
    if (std::isnan(t)) return m_keys.front().value;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;

    // First key strictly after t; the segment is [it - 1, it].
    auto it =
        std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    // An infinite tangent on either side is enough for a step. It is handled before the
    // arithmetic, which would turn it into infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    float dt = b.time - a.time;
    float s = (t - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per time unit while s runs from 0 to 1, hence the factor dt. Keys (0, 0)
    // and (2, 10) with flat tangents at t = 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one. That is the one place an equal time can
    // be, and also the insertion point that keeps the order.
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, SortByTime);
    if (it != m_keys.end() && it->time == key.time) return -1;
    it = m_keys.insert(it, key);
    return static_cast<int>(it - m_keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    m_keys.erase(m_keys.begin() + index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // The old key is copied and taken out before the new one goes in; otherwise a move that keeps
    // its time would be refused as a duplicate of itself.
    Keyframe old = m_keys[static_cast<size_t>(index)];
    RemoveKey(index);
    int at = AddKey(key);
    if (at < 0) {
        // Another key already sits at that time: keep the curve as it was.
        AddKey(old);
        return -1;
    }
    return at;
}

bool AnimationCurve::operator==(const AnimationCurve& other) const {
    if (m_keys.size() != other.m_keys.size()) return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const Keyframe& a = m_keys[i];
        const Keyframe& b = other.m_keys[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
            return false;
    }
    return true;
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json, std::string& error) {
    error.clear();
    if (!json.is_object()) {
        error = "curve: expected an object with \"keys\"";
        return {};
    }
    auto keysIt = json.find("keys");
    if (keysIt == json.end() || !keysIt->is_array()) {
        error = "keys: expected an array of keyframes";
        return {};
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "keys") {
            error = "curve: unknown field \"" + it.key() + "\"";
            return {};
        }
    }
    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (size_t i = 0; i < keysIt->size(); ++i) {
        const nlohmann::json& k = (*keysIt)[i];
        const std::string where = "keys[" + std::to_string(i) + "]";
        if (!k.is_object()) {
            error = where + ": expected an object";
            return {};
        }
        Keyframe key;
        bool hasTime = false, hasValue = false;
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& name = it.key();
            const nlohmann::json& v = it.value();
            if (name == "time" || name == "value") {
                if (!v.is_number()) {
                    error = where + "." + name + ": expected a number";
                    return {};
                }
                float f = ToFloat(v);
                // ToFloat turns 1e39 into infinity, so this refuses numbers that fit a double but
                // not a float.
                if (!std::isfinite(f)) {
                    error = where + "." + name + ": must be finite";
                    return {};
                }
                (name == "time" ? key.time : key.value) = f;
                (name == "time" ? hasTime : hasValue) = true;
            } else if (name == "inTangent" || name == "outTangent") {
                if (!ReadTangent(v, name == "inTangent" ? key.inTangent : key.outTangent)) {
                    error = where + "." + name + ": expected a number, \"Infinity\" or \"-Infinity\"";
                    return {};
                }
            } else {
                error = where + ": unknown field \"" + name + "\"";
                return {};
            }
        }
        if (!hasTime || !hasValue) {
            // When both are missing, only "time" is named.
            error = where + ": missing \"" + std::string(hasTime ? "value" : "time") + "\"";
            return {};
        }
        keys.push_back(key);
    }
    // Shared times are authoring mistakes (the later key would silently win); name both keys.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted instead of the keys, so the message can give positions in the document:
    // times 0, 1, 0 give the order 0, 2, 1, and keys[2] is reported against keys[0].
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    for (size_t i = 1; i < order.size(); ++i) {
        if (keys[order[i]].time == keys[order[i - 1]].time) {
            error =
                "keys[" + std::to_string(order[i]) + "].time: same time as keys[" + std::to_string(order[i - 1]) + "]";
            return {};
        }
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : m_keys) {
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", TangentToJson(k.inTangent)},
                        {"outTangent", TangentToJson(k.outTangent)}});
    }
    return {{"keys", keys}};
}

} // namespace engine
