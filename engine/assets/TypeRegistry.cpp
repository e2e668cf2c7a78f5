/*
 * Keeps the table that finds type descriptions by content name or by C++ type, and builds each
 * description only when it is needed. Declare() reserves the name and type in two pending maps.
 * The first Find() for either one, or BuildPending(), goes through BuildNamed(), which takes the
 * entry out of both maps, runs its builder and passes the result to Add() for filing. All of this
 * state sits in one function-local static.
 */
#include "engine/assets/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {
// byName owns the entries and byType points at the same objects, whose addresses stay put when the
// maps grow. The two pending maps mirror each other and must be changed together.
struct Registry {
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, std::string> displayNames;
    // Registered, not built yet: name -> (type, builder), and type -> name.
    std::unordered_map<std::string, std::pair<std::type_index, TypeRegistry::Builder>> pendingByName;
    std::unordered_map<std::type_index, std::string> pendingByType;
};
Registry& R() {
    static Registry r;
    return r;
}

// The demangler returns a malloc'ed buffer, hence the free(); on failure the mangled name is used
// instead. Only a leading namespace is cut: "engine::AudioClip" becomes "AudioClip", but a prefix
// inside template arguments stays.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : mangled;
    std::free(d);
    // Messages read better without the engine's namespace.
    if (out.rfind("engine::", 0) == 0) out = out.substr(8);
    return out;
}
} // namespace

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::string TypeNameOf(const std::type_info& type) {
    Registry& r = R();
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return it->second->name;
    // A pending type is named without building it, so composing a message never runs a Reflect.
    if (auto p = r.pendingByType.find(type); p != r.pendingByType.end()) return p->second;
    auto dn = r.displayNames.find(type);
    if (dn != r.displayNames.end()) return dn->second;
    return Demangle(type.name());
}

void TypeRegistry::Declare(const std::string& name, const std::type_index& type, Builder build) {
    Registry& r = R();
    // Either returns true or throws, so the checks below fall through only when the name is free.
    // With A declared as "Door", declaring A as "Door" again returns, B as "Door" throws here, and
    // A as "Gate" throws in the type checks further down.
    auto taken = [&](const std::type_index& other) {
        if (other == type) return true; // registered before: nothing to do
        throw std::logic_error("content type name '" + name + "' is already taken by another type");
    };
    if (auto it = r.byName.find(name); it != r.byName.end() && taken(it->second->type)) return;
    if (auto it = r.pendingByName.find(name); it != r.pendingByName.end() && taken(it->second.first)) return;
    if (auto it = r.byType.find(type); it != r.byType.end())
        throw std::logic_error("type already registered as '" + it->second->name + "', not '" + name + "'");
    if (auto it = r.pendingByType.find(type); it != r.pendingByType.end())
        throw std::logic_error("type already registered as '" + it->second + "', not '" + name + "'");
    r.pendingByName.emplace(name, std::make_pair(type, build));
    r.pendingByType.emplace(type, name);
}

namespace {
/// Builds a pending entry (if `name` is one) and adds it to the table.
void BuildNamed(const std::string& name, void (*add)(std::unique_ptr<TypeInfo>)) {
    // `add` arrives as a pointer because TypeRegistry::Add is private and this is a free function;
    // the member functions that call it may name it.
    Registry& r = R();
    auto it = r.pendingByName.find(name);
    if (it == r.pendingByName.end()) return;
    const TypeRegistry::Builder build = it->second.second;
    // The entry leaves both pending maps before its builder runs, so a lookup of the same type
    // from inside its Reflect gets null instead of starting a second build. If the builder throws,
    // the entry is not put back.
    r.pendingByType.erase(it->second.first);
    const std::string key = name; // `name` may be the entry's own key
    r.pendingByName.erase(it);
    add(build(key));
}
} // namespace

void TypeRegistry::BuildPending() {
    Registry& r = R();
    // Starts again from begin() each time, since a build can change the map and invalidate
    // iterators.
    while (!r.pendingByName.empty()) {
        const std::string name = r.pendingByName.begin()->first;
        BuildNamed(name, &TypeRegistry::Add);
    }
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = R();
    auto it = r.byName.find(info->name);
    if (it != r.byName.end()) {
        if (it->second->type == info->type) return; // registered before: nothing to do
        throw std::logic_error("content type name '" + info->name + "' is already taken by another type");
    }
    auto byType = r.byType.find(info->type);
    if (byType != r.byType.end())
        throw std::logic_error("type already registered as '" + byType->second->name + "', not '" + info->name + "'");
    // Taken before the move below empties `info`.
    TypeInfo* raw = info.get();
    r.byType[info->type] = raw;
    r.byName[info->name] = std::move(info);
}

void TypeRegistry::SetDisplayName(const std::type_index& type, const std::string& name) {
    R().displayNames[type] = name;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    Registry& r = R();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return it->second.get();
    if (!r.pendingByName.count(name)) return nullptr;
    BuildNamed(name, &TypeRegistry::Add);
    it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_index& type) {
    Registry& r = R();
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return it->second;
    auto p = r.pendingByType.find(type);
    if (p == r.pendingByType.end()) return nullptr;
    // The copy is needed: BuildNamed() erases the pendingByType entry that owns this string and
    // reads the name afterwards.
    BuildNamed(std::string(p->second), &TypeRegistry::Add);
    it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Destroys the entries, so TypeInfo pointers handed out by Find() must not be used after this.
void TypeRegistry::Reset() {
    Registry& r = R();
    r.byType.clear();
    r.byName.clear();
    r.displayNames.clear();
    r.pendingByName.clear();
    r.pendingByType.clear();
}

} // namespace engine
