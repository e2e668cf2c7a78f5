#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

namespace engine {

template <class T>
class TypeBuilder;

/// True for types with `static void Reflect(TypeBuilder<T>&)` of their own.
template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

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
        if (m_info.FindField(name))
            throw std::logic_error(std::string("field '") + name + "' registered twice on " + m_info.name);
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
            FieldCodec<V>::Read(j, static_cast<T*>(self)->*member, ctx, path);
        };
        f.copy = [member](void* dst, const void* src) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        if constexpr (requires(V& v, const Remapper& r) { FieldCodec<V>::Remap(v, r); }) {
            f.remap = [member](void* self, const Remapper& r) { FieldCodec<V>::Remap(static_cast<T*>(self)->*member, r); };
        }
        m_info.fields.push_back(std::move(f));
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
                f.remap = [inner = bf.remap](void* self, const Remapper& r) { inner(static_cast<B*>(static_cast<T*>(self)), r); };
            m_info.fields.push_back(std::move(f));
        }
        for (MethodInfo& bm : baseInfo.methods) {
            if (m_info.FindMethod(bm.name))
                throw std::logic_error("method '" + bm.name + "' registered twice on " + m_info.name);
            m_info.methods.push_back(
                {bm.name, [inner = bm.invoke](void* self) { inner(static_cast<B*>(static_cast<T*>(self))); }});
        }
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
    TypeInfo& m_info;
};

} // namespace engine
