#pragma once
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/LoadContext.h"
#include "engine/assets/TypeInfo.h"

namespace engine {

template <class T>
class TypeBuilder;

/// True for types with `static void Reflect(TypeBuilder<T>&)` of their own.
template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

/// Collects the fields of T under their content names. Used inside T::Reflect:
///   static void Reflect(engine::TypeBuilder<TruckController>& b) {
///       b.Base<VehicleController>().Field("m_power", &TruckController::m_power);
///   }
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    /// V is any type with a FieldCodec (numbers, strings, vectors, colours, enums, lists,
    /// references, data assets, templates, curves, layer masks, reflected structs).
    template <class V>
    TypeBuilder& Field(const char* name, V T::*member) {
        auto at = [member](auto& self) -> auto& { return self.*member; };
        return AddField<V>(name, at);
    }

    /// A field of a part T owns (a member struct of T or of a base of T), under T's own content
    /// name, so the content reads it as T's: Field("m_power", &Truck::m_drive, &Drive::m_power).
    template <class B, class S, class V>
    TypeBuilder& Field(const char* name, S B::*part, V S::*member) {
        static_assert(std::is_base_of_v<B, T>, "the part must belong to T or a base of T");
        auto at = [=](auto& self) -> auto& { return (self.*part).*member; };
        return AddField<V>(name, at);
    }

    /// Limits the number field registered last to [min, max]: content outside it is an error at
    /// that field. Numbers that drive loops, allocations or money get one, so a typing slip in
    /// content cannot hang a frame or turn money negative.
    TypeBuilder& Range(double min, double max) {
        if (m_info.fields.empty() || !m_info.fields.back().number)
            throw std::logic_error("Range() needs a number field registered just before it on " + m_info.name);
        FieldInfo& f = m_info.fields.back();
        f.read = [inner = f.read, number = f.number, min, max](void* self, const nlohmann::json& j, LoadContext& ctx,
                                                               const std::string& path) {
            inner(self, j, ctx, path);
            const double v = number(self);
            if (!(v >= min && v <= max)) ctx.Fail(path, OutOfRange(v, min, max));
        };
        return *this;
    }

    /// Makes the field registered last (a reference, template, data asset, list or string)
    /// required: left unset, it is a content error at that field while the game checks its
    /// content, as the checks below are. `why` says what the component cannot do without it.
    TypeBuilder& Required(const char* why) {
        if (m_info.fields.empty() || !m_info.fields.back().unset)
            throw std::logic_error("Required() needs a reference, list or string field registered just before it on " +
                                   m_info.name);
        m_info.fields.back().required = why;
        m_info.hasRequired = true;
        return *this;
    }

    /// A check of fields taken together (one of two set, a list not empty), run once the
    /// component's document is built while the game checks its content (SceneManager::
    /// CheckScene; test fixtures may build partial scenes): fn(const T&, const FieldFail&).
    template <class Fn>
    TypeBuilder& Check(Fn fn) {
        m_info.checks.push_back(
            [fn](const void* self, const FieldFail& fail) { fn(*static_cast<const T*>(self), fail); });
        return *this;
    }

    /// A method without arguments that content may bind to by name ({"method": "OnPress"}).
    TypeBuilder& Method(const char* name, void (T::*method)()) {
        if (m_info.FindMethod(name))
            throw std::logic_error(std::string("method '") + name + "' registered twice on " + m_info.name);
        m_info.methods.push_back({name, [method](void* self) { (static_cast<T*>(self)->*method)(); }});
        return *this;
    }

    /// Takes over the fields and methods that B::Reflect registers (B a base class of T).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class of T");
        static_assert(Reflectable<B>, "Base<B>() needs B::Reflect(TypeBuilder<B>&)");
        TypeInfo baseInfo;
        baseInfo.name = m_info.name;
        TypeBuilder<B> sub(baseInfo);
        B::Reflect(sub);
        for (FieldInfo& bf : baseInfo.fields) {
            if (m_info.FindField(bf.name))
                throw std::logic_error("field '" + bf.name + "' registered twice on " + m_info.name);
            FieldInfo f;
            f.name = bf.name;
            f.read = [inner = bf.read](void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
                inner(static_cast<B*>(static_cast<T*>(self)), j, ctx, path);
            };
            f.copy = [inner = bf.copy](void* dst, const void* src) {
                inner(static_cast<B*>(static_cast<T*>(dst)), static_cast<const B*>(static_cast<const T*>(src)));
            };
            if (bf.remap)
                f.remap = [inner = bf.remap](void* self, const Remapper& r) {
                    inner(static_cast<B*>(static_cast<T*>(self)), r);
                };
            if (bf.number)
                f.number = [inner = bf.number](const void* self) {
                    return inner(static_cast<const B*>(static_cast<const T*>(self)));
                };
            if (bf.unset)
                f.unset = [inner = bf.unset](const void* self) {
                    return inner(static_cast<const B*>(static_cast<const T*>(self)));
                };
            f.required = bf.required;
            m_info.fields.push_back(std::move(f));
        }
        for (MethodInfo& bm : baseInfo.methods) {
            if (m_info.FindMethod(bm.name))
                throw std::logic_error("method '" + bm.name + "' registered twice on " + m_info.name);
            m_info.methods.push_back(
                {bm.name, [inner = bm.invoke](void* self) { inner(static_cast<B*>(static_cast<T*>(self))); }});
        }
        m_info.hasRequired = m_info.hasRequired || baseInfo.hasRequired;
        for (auto& check : baseInfo.checks)
            m_info.checks.push_back([inner = check](const void* self, const FieldFail& fail) {
                inner(static_cast<const B*>(static_cast<const T*>(self)), fail);
            });
        if (baseInfo.cloneHook) {
            auto prev = m_info.cloneHook;
            m_info.cloneHook = [prev, inner = baseInfo.cloneHook](void* dst, const void* src) {
                if (prev) prev(dst, src);
                inner(static_cast<B*>(static_cast<T*>(dst)), static_cast<const B*>(static_cast<const T*>(src)));
            };
        }
        return *this;
    }

    /// State that is not content but must follow a copy of the object (a generated mesh, say):
    /// fn(copy, original) runs after the registered fields were copied, before Awake.
    template <class Fn>
    TypeBuilder& CloneWith(Fn fn) {
        auto prev = m_info.cloneHook;
        m_info.cloneHook = [prev, fn](void* dst, const void* src) {
            if (prev) prev(dst, src);
            fn(*static_cast<T*>(dst), *static_cast<const T*>(src));
        };
        return *this;
    }

    TypeInfo& info() { return m_info; }

private:
    /// Registers the field that `at(self)` reaches (a T& or const T& in, a V& or const V& out).
    template <class V, class At>
    TypeBuilder& AddField(const char* name, At at) {
        if (m_info.FindField(name))
            throw std::logic_error(std::string("field '") + name + "' registered twice on " + m_info.name);
        FieldInfo f;
        f.name = name;
        f.read = [at](void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
            FieldCodec<V>::Read(j, at(*static_cast<T*>(self)), ctx, path);
        };
        f.copy = [at](void* dst, const void* src) { at(*static_cast<T*>(dst)) = at(*static_cast<const T*>(src)); };
        if constexpr (requires(V & v, const Remapper& r) { FieldCodec<V>::Remap(v, r); }) {
            f.remap = [at](void* self, const Remapper& r) { FieldCodec<V>::Remap(at(*static_cast<T*>(self)), r); };
        }
        if constexpr (std::is_arithmetic_v<V>) {
            f.number = [at](const void* self) { return static_cast<double>(at(*static_cast<const T*>(self))); };
        } else if constexpr (std::is_pointer_v<V>) {
            f.unset = [at](const void* self) { return at(*static_cast<const T*>(self)) == nullptr; };
        } else if constexpr (requires(const V& v) { v.empty(); }) {
            f.unset = [at](const void* self) { return at(*static_cast<const T*>(self)).empty(); };
        } else if constexpr (requires(const V& v) { static_cast<bool>(v); }) {
            f.unset = [at](const void* self) { return !static_cast<bool>(at(*static_cast<const T*>(self))); };
        }
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    static std::string OutOfRange(double v, double min, double max) {
        std::ostringstream out;
        out << "value " << v << " is outside the range " << min << " to " << max;
        return out.str();
    }
    TypeInfo& m_info;
};

} // namespace engine
