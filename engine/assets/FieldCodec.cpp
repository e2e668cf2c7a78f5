/*
 * Turns JSON values from content into typed values, and reports a bad one with the path where it
 * stands. ReadFields looks up each key of an object in the type's field table and hands the value
 * to that field's reader; a reflected struct's codec calls ReadFields again, so nested objects
 * recurse with a longer path. The codecs here check the kind of JSON first and assign `out` last.
 * They count on ctx.Fail throwing: code after a failed check relies on not being reached.
 */
#include "engine/assets/FieldCodec.h"

#include <cmath>

#include "engine/assets/AssetInternal.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/math/Quat.h"

namespace engine {

namespace codec {

// Integers pass too and are converted to double, so those beyond 2^53 may be rounded.
double Number(const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_number()) ctx.Fail(path, std::string("expected a number, got ") + LoadContext::KindOf(j));
    double v = j.get<double>();
    if (!std::isfinite(v)) ctx.Fail(path, "number must be finite");
    return v;
}

// A signed `min` with an unsigned `max` lets one function serve every integer width. An unsigned
// value above INT64_MAX comes back wrapped to a negative number, and the caller's cast to its own
// type restores it. `min` must be zero or less, because the unsigned branch does not test it.
int64_t Integer(const nlohmann::json& j, int64_t min, uint64_t max, LoadContext& ctx, const std::string& path) {
    // Must come before the is_number_integer test, which is also true for unsigned values.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > max) ctx.Fail(path, "integer " + std::to_string(u) + " is out of range");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        // The v > 0 guard keeps negatives out of the unsigned comparison: -1 would turn into 2^64
        // - 1 and exceed any smaller max.
        if (v < min || (v > 0 && static_cast<uint64_t>(v) > max))
            ctx.Fail(path, "integer " + std::to_string(v) + " is out of range");
        return v;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is an integer written by a tool that only knows floats; 3.5 is not.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
            // The 9.0e15 bound lies below 2^53, so the double holds its whole number exactly and
            // the cast cannot overflow.
            auto v = static_cast<int64_t>(d);
            if (v < min || (v > 0 && static_cast<uint64_t>(v) > max))
                ctx.Fail(path, "integer " + std::to_string(v) + " is out of range");
            return v;
        }
        ctx.Fail(path, "expected an integer, got " + j.dump());
    }
    ctx.Fail(path, std::string("expected an integer, got ") + LoadContext::KindOf(j));
}

std::string AssetPath(const nlohmann::json& j, const char* what, LoadContext& ctx, const std::string& path) {
    // The order matters: on a const object, operator[] with a missing key is undefined, so
    // contains has to succeed first. Requiring exactly one key also rejects an object that mixes
    // "asset" with something else.
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string())
        ctx.Fail(path, std::string("expected {\"asset\": \"<path>\"} naming ") + what + " (or null), got " +
                           (j.is_object() ? j.dump() : LoadContext::KindOf(j)));
    return j["asset"].get<std::string>();
}

// An "asset" target carries only the template's root object and no component; Cast then picks the
// wanted component from that object. A single key of another name, or a value that is not a
// string, falls through to the final error.
LoadContext::Target RefTarget(const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (j.is_object() && j.size() == 1) {
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) return ctx.Resolve(it->get<std::string>(), path);
        if (auto it = j.find("asset"); it != j.end() && it->is_string()) {
            const std::string assetPath = it->get<std::string>();
            std::shared_ptr<TemplateAsset> t = ctx.LoadTemplate(assetPath, path);
            // A template still being built was reached from its own content, so its root is
            // refused as a target.
            if (t->building())
                ctx.Fail(path,
                         "template '" + assetPath + "' refers to its own root; use a template field (Prefab) instead");
            return {t->Root(), nullptr};
        }
    }
    ctx.Fail(path, std::string("expected {\"ref\": \"<id>\"}, {\"asset\": \"<template>\"} or null, got ") +
                       (j.is_object() ? j.dump() : LoadContext::KindOf(j)));
}

// Tests the component first, since a target may carry both and the reference then named the
// component. Without a component, t.object must not be null; Cast returns early in that case.
void WrongTarget(const LoadContext::Target& t, const std::string& wanted, LoadContext& ctx, const std::string& path) {
    if (t.component) ctx.Fail(path, "reference is to a " + TypeNameOf(typeid(*t.component)) + ", not a " + wanted);
    ctx.Fail(path, "object '" + t.object->name() + "' has no " + wanted);
}

// `self` must point to an object of the type `info` describes, as the void pointer cannot be
// checked. Fields are written one by one, so a failure leaves the earlier ones already changed.
// The order is that of the JSON object's iteration (sorted by key), not that of the text, so a
// reader must not depend on another field being set.
void ReadFields(const TypeInfo& info, void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) ctx.Fail(path, "expected an object of " + info.name + " fields, got " + LoadContext::KindOf(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (assets_internal::IsComment(it.key())) continue;
        const std::string fieldPath = LoadContext::Key(path, it.key());
        const FieldInfo* f = info.FindField(it.key());
        if (!f) ctx.Fail(fieldPath, "unknown field \"" + it.key() + "\" of " + info.name);
        f->read(self, it.value(), ctx, fieldPath);
    }
}

} // namespace codec

namespace {
// Fills N adjacent floats. An array must give all N, while an object may name only some and leaves
// the rest of `out` as the caller set it. `names` needs at least N entries; only the first N are
// accepted, so "z" is an unknown component of a vector2.
template <int N>
void ReadFloats(const nlohmann::json& j, float* out, const char* const* names, LoadContext& ctx,
                const std::string& path, const char* what) {
    if (j.is_array()) {
        if (j.size() != N)
            ctx.Fail(path, std::string("expected ") + what + " (" + std::to_string(N) + " numbers), got " +
                               std::to_string(j.size()));
        for (int i = 0; i < N; ++i)
            out[i] = static_cast<float>(
                codec::Number(j[static_cast<size_t>(i)], ctx, LoadContext::Index(path, static_cast<size_t>(i))));
        return;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            int k = -1;
            for (int i = 0; i < N; ++i)
                if (it.key() == names[i]) k = i;
            if (k < 0)
                ctx.Fail(LoadContext::Key(path, it.key()),
                         std::string("unknown component '") + it.key() + "' of " + what);
            out[k] = static_cast<float>(codec::Number(it.value(), ctx, LoadContext::Key(path, it.key())));
        }
        return;
    }
    ctx.Fail(path, std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers, got " +
                       LoadContext::KindOf(j));
}
const char* const XYZW[] = {"x", "y", "z", "w"};
const char* const RGBA[] = {"r", "g", "b", "a"};

// Returns -1 for a character that is not a hex digit, which the colour reader uses to reject the
// whole string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

void FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) ctx.Fail(path, std::string("expected true or false, got ") + LoadContext::KindOf(j));
    out = j.get<bool>();
}

void FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext& ctx,
                                   const std::string& path) {
    if (!j.is_string()) ctx.Fail(path, std::string("expected a string, got ") + LoadContext::KindOf(j));
    out = j.get<std::string>();
}

void FieldCodec<glm::vec2>::Read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx, const std::string& path) {
    // Working on a copy of the current value does two things: an object that names only some
    // components keeps the others, and a failure midway leaves `out` untouched. With (1, 2), {"y":
    // 5} gives (1, 5).
    glm::vec2 v = out;
    ReadFloats<2>(j, &v.x, XYZW, ctx, path, "a vector2");
    out = v;
}

void FieldCodec<glm::vec3>::Read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx, const std::string& path) {
    glm::vec3 v = out;
    ReadFloats<3>(j, &v.x, XYZW, ctx, path, "a vector3");
    out = v;
}

void FieldCodec<glm::vec4>::Read(const nlohmann::json& j, glm::vec4& out, LoadContext& ctx, const std::string& path) {
    glm::vec4 v = out;
    ReadFloats<4>(j, &v.x, XYZW, ctx, path, "a vector4");
    out = v;
}

void FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx, const std::string& path) {
    if (j.is_array()) {
        // Three numbers are required here, so a quaternion written as an array of four is an
        // error.
        glm::vec3 e(0.0f);
        ReadFloats<3>(j, &e.x, XYZW, ctx, path, "Euler angles in degrees");
        out = Quat::Euler(e);
        return;
    }
    if (j.is_object()) {
        // ReadFloats would accept a partial object, but a quaternion with some parts filled in
        // from defaults would be a different rotation, so all four are demanded first.
        for (const char* k : XYZW)
            if (!j.contains(k))
                ctx.Fail(path, std::string("a rotation object needs x, y, z and w (missing ") + k + ")");
        float q[4] = {0, 0, 0, 1};
        ReadFloats<4>(j, q, XYZW, ctx, path, "a rotation");
        // The glm constructor takes w first, while q holds x, y, z, w.
        glm::quat r(q[3], q[0], q[1], q[2]);
        float len = glm::length(r);
        // Any other length is scaled to 1, so {0, 0, 0, 2} becomes {0, 0, 0, 1}; a length near
        // zero has no direction to keep and cannot be divided by.
        if (len < 1e-6f) ctx.Fail(path, "rotation quaternion has zero length");
        out = r / len;
        return;
    }
    ctx.Fail(path, std::string("expected Euler angles [x, y, z] in degrees or {\"x\",\"y\",\"z\",\"w\"}, got ") +
                       LoadContext::KindOf(j));
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so a colour of six digits is opaque.
            float ch[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each step takes the two digits after position i, and i / 2 is the channel. "#FF8000"
            // runs with i = 0, 2, 4 and gives 1, 128/255 (about 0.502) and 0.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color(ch[0], ch[1], ch[2], ch[3]);
                return;
            }
        }
        ctx.Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    }
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4)
            ctx.Fail(path, "expected a colour [r, g, b] or [r, g, b, a], got " + std::to_string(j.size()) + " numbers");
        // Channel values are not limited to 0..1 here.
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i)
            ch[i] = static_cast<float>(codec::Number(j[i], ctx, LoadContext::Index(path, i)));
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return;
    }
    if (j.is_object()) {
        // Starts from opaque black, not from the current colour as the vectors do: {"r": 1} gives
        // (1, 0, 0, 1) whatever `out` held.
        float ch[4] = {0, 0, 0, 1};
        ReadFloats<4>(j, ch, RGBA, ctx, path, "a colour");
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return;
    }
    ctx.Fail(path, std::string("expected a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\"), got ") + LoadContext::KindOf(j));
}

void FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx,
                                      const std::string& path) {
    std::string error;
    AnimationCurve c = AnimationCurve::FromJson(j, error);
    // FromJson reports failure only through this string; empty means the curve is good.
    if (!error.empty()) {
        // The curve reports "keys[1].time: ..." relative to itself.
        auto colon = error.find(": ");
        std::string where = colon == std::string::npos ? std::string() : error.substr(0, colon);
        std::string msg = colon == std::string::npos ? error : error.substr(colon + 2);
        std::string full = path;
        // Joins the curve's own location to the field's path: at path "fade", "keys[1].time: ..."
        // is reported at "fade.keys[1].time". A location that starts with '[' needs no dot, and
        // "curve" or a missing location leaves the path as it is.
        if (!where.empty() && where != "curve") full = where[0] == '[' ? path + where : path + "." + where;
        ctx.Fail(full, msg);
    }
    out = std::move(c);
}

void FieldCodec<LayerMaskValue>::Read(const nlohmann::json& j, LayerMaskValue& out, LoadContext& ctx,
                                      const std::string& path) {
    if (j.is_number()) {
        // The range spans signed and unsigned 32-bit values, so -1 and 4294967295 both set all
        // bits; the cast through uint32_t brings them to the same pattern.
        out = LayerMaskValue(
            static_cast<int>(static_cast<uint32_t>(codec::Integer(j, INT32_MIN, UINT32_MAX, ctx, path))));
        return;
    }
    if (j.is_array()) {
        // An empty list gives an empty mask, and a repeated name changes nothing.
        uint32_t bits = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string p = LoadContext::Index(path, i);
            if (!j[i].is_string()) ctx.Fail(p, std::string("expected a layer name, got ") + LoadContext::KindOf(j[i]));
            int layer = Layers::NameToLayer(j[i].get<std::string>());
            if (layer < 0) ctx.Fail(p, "unknown layer \"" + j[i].get<std::string>() + "\"");
            // Layers 0 and 3 give 1 | 8 = 9. The index must stay below 32 for the shift to be
            // defined.
            bits |= 1u << layer;
        }
        out = LayerMaskValue(static_cast<int>(bits));
        return;
    }
    ctx.Fail(path, std::string("expected a list of layer names or integer bits, got ") + LoadContext::KindOf(j));
}

// Unlike RefTarget, this does not refuse a template that is still being built, so a template may
// hold a Prefab of itself.
void FieldCodec<Prefab>::Read(const nlohmann::json& j, Prefab& out, LoadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        out = Prefab();
        return;
    }
    std::string assetPath = codec::AssetPath(j, "a template", ctx, path);
    out = Prefab(ctx.LoadTemplate(assetPath, path));
}

} // namespace engine
