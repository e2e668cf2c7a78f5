#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMaskValue.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

// How each kind of field value is written in content:
//   bool true/false; integers and enums as numbers (enums also by registered name); floats as
//   numbers; strings; vec2/3/4 as [x,y(,z(,w))] or {"x":..}; quat as Euler degrees [x,y,z]
//   (applied Z, then X, then Y) or {"x","y","z","w"}; Color as [r,g,b], [r,g,b,a], "#RRGGBB",
//   "#RRGGBBAA" or {"r","g","b","a"}; lists as arrays; object and component references as
//   {"ref":"<id>"} (or null); template roots as {"asset":"templates/X"}; data assets as
//   {"asset":"data/X"} (or null); Prefab as {"asset":"templates/X"} (or null); curves as
//   {"keys":[...]}; layer masks as ["Default","Cargo"] or integer bits; reflected structs as
//   objects of their fields.

namespace engine {

namespace codec {
/// Reads an object of `info`'s fields into `self`: the one reader behind a component's
/// "fields", a data asset's "fields", a template instance's overrides and a reflected struct.
/// Keys that start with "//" are comments; an unknown key or a value that is not an object is
/// an error at its path. Fields left out keep their values.
void ReadFields(const TypeInfo& info, void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& path);

// Shared checks; each throws ContentError through ctx.Fail.
double Number(const nlohmann::json& j, LoadContext& ctx, const std::string& path);
int64_t Integer(const nlohmann::json& j, int64_t min, uint64_t max, LoadContext& ctx, const std::string& path);
/// The path of {"asset": "<path>"}; `what` names the expected kind in messages.
std::string AssetPath(const nlohmann::json& j, const char* what, LoadContext& ctx, const std::string& path);
/// Reads {"ref":"id"} or {"asset":"templates/X"} into the target it names.
LoadContext::Target RefTarget(const nlohmann::json& j, LoadContext& ctx, const std::string& path);
[[noreturn]] void WrongTarget(const LoadContext::Target& t, const std::string& wanted, LoadContext& ctx,
                              const std::string& path);

/// T from a resolved target: GameObject (a component id gives its object), Transform, or a
/// component type (an object id gives its first component of that type).
template <class T>
T* Cast(const LoadContext::Target& t, LoadContext& ctx, const std::string& path) {
    if (!t.object) return nullptr; // checked only (loading without objects)
    T* out = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        out = t.object;
    } else if constexpr (std::is_same_v<T, Transform>) {
        out = t.object->transform();
    } else {
        out = t.component ? dynamic_cast<T*>(t.component) : t.object->GetComponent<T>();
    }
    if (!out) WrongTarget(t, TypeNameOf(typeid(T)), ctx, path);
    return out;
}
} // namespace codec

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx, const std::string& path);
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const nlohmann::json& j, V& out, LoadContext& ctx, const std::string& path) {
        out = static_cast<V>(codec::Integer(j, static_cast<int64_t>(std::numeric_limits<V>::min()),
                                            static_cast<uint64_t>(std::numeric_limits<V>::max()), ctx, path));
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void Read(const nlohmann::json& j, V& out, LoadContext& ctx, const std::string& path) {
        const double v = codec::Number(j, ctx, path);
        // 1e39 is a finite double but no float: reading it would give infinity.
        if (!std::isfinite(static_cast<V>(v))) ctx.Fail(path, "number is too large for this field");
        out = static_cast<V>(v);
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<glm::vec2> {
    static void Read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<glm::vec3> {
    static void Read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<glm::vec4> {
    static void Read(const nlohmann::json& j, glm::vec4& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<glm::quat> {
    static void Read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<LayerMaskValue> {
    static void Read(const nlohmann::json& j, LayerMaskValue& out, LoadContext& ctx, const std::string& path);
};
template <>
struct FieldCodec<Prefab> {
    static void Read(const nlohmann::json& j, Prefab& out, LoadContext& ctx, const std::string& path);
};

/// Enums: a registered name (TypeRegistry::RegisterEnum) or the number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& out, LoadContext& ctx, const std::string& path) {
        using U = std::underlying_type_t<E>;
        if (j.is_string()) {
            const auto& names = EnumNames<E>::Entries();
            for (const auto& [name, value] : names)
                if (name == j.get_ref<const std::string&>()) {
                    out = value;
                    return;
                }
            std::string known;
            for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
            ctx.Fail(path, "unknown " + TypeNameOf(typeid(E)) + " value \"" + j.get<std::string>() + "\"" +
                               (known.empty() ? std::string() : " (one of " + known + ")"));
        }
        if (!j.is_number_integer())
            ctx.Fail(path, std::string("expected a name or an integer for ") + TypeNameOf(typeid(E)) + ", got " +
                               LoadContext::KindOf(j));
        out = static_cast<E>(
            static_cast<U>(codec::Integer(j, static_cast<int64_t>(std::numeric_limits<U>::min()),
                                          static_cast<uint64_t>(std::numeric_limits<U>::max()), ctx, path)));
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_array()) ctx.Fail(path, std::string("expected an array, got ") + LoadContext::KindOf(j));
        std::vector<V> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::Read(j[i], values[i], ctx, LoadContext::Index(path, i));
        out = std::move(values);
    }
    static void Remap(std::vector<V>& v, const Remapper& r) requires requires(V& e, const Remapper& rr) {
        FieldCodec<V>::Remap(e, rr);
    }
    {
        for (V& e : v) FieldCodec<V>::Remap(e, r);
    }
};

/// Weak references to objects and components of the same document ({"ref": id}) or to a
/// template's root ({"asset": "templates/X"}).
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        out = Ref<T>(codec::Cast<T>(codec::RefTarget(j, ctx, path), ctx, path));
    }
    static void Remap(Ref<T>& v, const Remapper& r) {
        if (T* p = v.Get()) v = Ref<T>(static_cast<T*>(r.Map(p)));
    }
};

/// Plain pointers: to objects and components (as Ref<T>, without the weak check) or to data
/// assets ({"asset": "data/X"}).
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject> ||
                                       std::is_base_of_v<ScriptableObject, T>>> {
    static void Read(const nlohmann::json& j, T*& out, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if constexpr (std::is_base_of_v<ScriptableObject, T>) {
            std::string assetPath = codec::AssetPath(j, "a data asset", ctx, path);
            ScriptableObject* asset = ctx.LoadAsset(assetPath, path);
            out = dynamic_cast<T*>(asset);
            if (!out)
                ctx.Fail(path, "data asset '" + assetPath + "' is a " + TypeNameOf(typeid(*asset)) + ", not a " +
                                   TypeNameOf(typeid(T)));
        } else {
            out = codec::Cast<T>(codec::RefTarget(j, ctx, path), ctx, path);
        }
    }
    static void Remap(T*& v, const Remapper& r) requires(!std::is_base_of_v<ScriptableObject, T>) {
        if (v) v = static_cast<T*>(r.Map(v));
    }
};

/// Plain structs with their own static Reflect: an object of their fields; fields left out
/// keep the struct's defaults.
namespace codec {
template <class S>
const TypeInfo& StructInfo() {
    static const TypeInfo s_info = [] {
        TypeInfo info;
        info.name = TypeNameOf(typeid(S));
        info.kind = TypeKind::Struct;
        info.type = typeid(S);
        TypeBuilder<S> b(info);
        S::Reflect(b);
        return info;
    }();
    return s_info;
}
} // namespace codec

template <class S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && Reflectable<S>>> {
    static void Read(const nlohmann::json& j, S& out, LoadContext& ctx, const std::string& path) {
        codec::ReadFields(codec::StructInfo<S>(), &out, j, ctx, path);
    }
    static void Remap(S& v, const Remapper& r) {
        for (const FieldInfo& f : codec::StructInfo<S>().fields)
            if (f.remap) f.remap(&v, r);
    }
};

} // namespace engine
