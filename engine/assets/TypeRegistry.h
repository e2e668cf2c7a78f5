#pragma once
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/assets/ContentError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeInfo.h"
#include "engine/scene/Component.h"

namespace engine {

/// The reflection table: content type names, their fields and factories. Types are registered
/// once at start-up by explicit calls (static initialisers in static libraries are not kept by
/// the linker), before any content is loaded:
///   TypeRegistry::Register<TruckController>("TruckController");   // calls TruckController::Reflect
///   TypeRegistry::RegisterEnum<TruckState>({{"WAITING_AT_START", TruckState::WAITING_AT_START}, ...});
/// Registering the same type under the same name again does nothing; another type under a taken
/// name is a programming error (std::logic_error).
class TypeRegistry {
public:
    /// T: a Component or ScriptableObject subclass. Fields come from T::Reflect when T declares
    /// one itself (a derived class without its own Reflect registers no fields). The name and
    /// type are taken at once (a clash throws here); the entry itself is built when content or
    /// code first asks for it, so a start that meets few types does not build them all.
    template <class T>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<ScriptableObject, T>,
                      "Register<T>: T must derive from Component or ScriptableObject");
        Declare(name, typeid(T), &Build<T>);
    }

    /// Builds every entry registered and not yet asked for; their Reflect errors show here.
    static void BuildPending();

    /// Plain structs used as field values; reading them needs no registration, this only
    /// checks their Reflect early (duplicate field names) and gives them a name in messages.
    template <class S>
    static void RegisterStruct(const std::string& name = {}) {
        static_assert(Reflectable<S>, "RegisterStruct<S>: S needs static void Reflect(TypeBuilder<S>&)");
        if (!name.empty()) SetDisplayName(typeid(S), name);
        (void)codec::StructInfo<S>();
    }

    /// Names of enum values as content writes them; content may also give the number.
    template <class E>
    static void RegisterEnum(std::initializer_list<std::pair<const char*, E>> values, const std::string& name = {}) {
        static_assert(std::is_enum_v<E>);
        auto& entries = EnumNames<E>::Entries();
        entries.clear();
        for (const auto& [n, v] : values) entries.emplace_back(n, v);
        if (!name.empty()) SetDisplayName(typeid(E), name);
    }

    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(const std::type_index& type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    /// Forgets every registered type and name (tests).
    static void Reset();

    /// Makes a type's entry under a name (Register keeps one per type until it is asked for).
    using Builder = std::unique_ptr<TypeInfo> (*)(const std::string& name);

private:
    template <class T>
    static std::unique_ptr<TypeInfo> Build(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->self = [](Object* o) -> void* { return static_cast<T*>(o); };
        if constexpr (std::is_base_of_v<Component, T>) {
            info->kind = TypeKind::Component;
            info->hooks = HookMaskOf<T>();
            if constexpr (!std::is_abstract_v<T>)
                info->makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        } else {
            info->kind = TypeKind::DataAsset;
            if constexpr (!std::is_abstract_v<T>)
                info->makeAsset = [] { return std::unique_ptr<ScriptableObject>(new T()); };
        }
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> b(*info);
            T::Reflect(b);
        }
        return info;
    }
    static void Declare(const std::string& name, const std::type_index& type, Builder build);
    static void Add(std::unique_ptr<TypeInfo> info);
    static void SetDisplayName(const std::type_index& type, const std::string& name);
};

} // namespace engine
