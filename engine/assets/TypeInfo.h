#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class Component;
class ScriptableObject;
class LoadContext;

/// Reads one content value into a field of type V. Specialisations (FieldCodec.h) provide
///   static void Read(const nlohmann::json& j, V& out, LoadContext& ctx, const std::string& path);
/// which throws ContentError naming ctx.file() and `path`, and, for values that hold object
/// references, static void Remap(V& v, const Remapper& r) used when a tree is copied.
template <class V, class = void>
struct FieldCodec;

/// Maps objects of a copied tree to their copies; anything outside the tree maps to itself.
class Remapper {
public:
    virtual ~Remapper() = default;
    virtual Object* Map(Object* original) const = 0;
};

/// One registered field. `self` is the address of the owning T (or struct) as void*.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx, const std::string& path)> read;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* self, const Remapper& remap)> remap; // empty when no references inside
    /// The value as a number, for fields of arithmetic type (TypeBuilder::Range); empty otherwise.
    std::function<double(const void* self)> number;
    /// Whether the value is unset (a null reference or template, an empty list or string), for
    /// fields of such types; empty otherwise.
    std::function<bool(const void* self)> unset;
    /// What the owner cannot do without this field, when it is required (TypeBuilder::Required):
    /// an unset value is then a content error at the field. Empty for an optional field.
    std::string required;
};

/// Reports a content error at a field of the component being checked: fail("m_x", "message"),
/// fail("m_list[2]", ...); an empty field names the component.
using FieldFail = std::function<void(const std::string& field, const std::string& message)>;

/// A method that content binds to by name (button presses, editor-bound events); no arguments.
struct MethodInfo {
    std::string name;
    std::function<void(void* self)> invoke; // self: the owning T as void*, as in FieldInfo
};

enum class TypeKind { Component, DataAsset, Struct };

/// A registered type: its content name, fields (base fields first) and how to make one.
struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;                              // base methods first (TypeBuilder::Method)
    uint32_t hooks = 0;                                           // HookMaskOf<T>() for components
    std::function<std::unique_ptr<Component>()> makeComponent;    // null for abstract types
    std::function<std::unique_ptr<ScriptableObject>()> makeAsset; // null for abstract types
    void* (*self)(Object*) = nullptr;                             // Object* -> T* (as void*)
    /// Extra copy step for state that is not a registered field (set by TypeBuilder::CloneWith).
    std::function<void(void* dst, const void* src)> cloneHook;
    /// Checks of fields taken together, run once a component's document is built
    /// (TypeBuilder::Check); base checks first.
    std::vector<std::function<void(const void* self, const FieldFail& fail)>> checks;
    /// Some field is required (TypeBuilder::Required): checked with `checks`.
    bool hasRequired = false;

    const FieldInfo* FindField(const std::string& fieldName) const;
    const MethodInfo* FindMethod(const std::string& methodName) const {
        for (const MethodInfo& m : methods)
            if (m.name == methodName) return &m;
        return nullptr;
    }
};

/// Name table of an enum registered with TypeRegistry::RegisterEnum.
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, E>>& Entries() {
        static std::vector<std::pair<std::string, E>> s_entries;
        return s_entries;
    }
};

/// The registered content name of a type, or its (demangled) C++ name when not registered.
std::string TypeNameOf(const std::type_info& type);

} // namespace engine
