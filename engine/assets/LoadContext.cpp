/*
 * Gives the loading of one document its error reports, its table of ids and its access to other
 * assets. An id must be defined before it is resolved, so references can be read only once their
 * targets are registered. LoadAsset and LoadTemplate try what is already loaded, then check the
 * path, then load, and a ContentError from the other file passes through Rethrow to gain the place
 * that asked for it.
 */
#include "engine/assets/LoadContext.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetInternal.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TemplateAsset.h"

namespace engine {
namespace {
// Decides between the dotted and the quoted form in Key. The cast is needed because isalnum is
// undefined for negative char values.
bool IsPlainKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return true;
}

/// A fault inside another file keeps that file's name and place; this adds where it was asked for.
[[noreturn]] void Rethrow(const ContentError& inner, const LoadContext& ctx, const std::string& jsonPath) {
    // With file "a.json" and path "objects[0]" the message gains " (loaded from a.json:
    // objects[0])". When loads are nested, each level adds its own suffix, innermost first.
    std::string where = ctx.file() + (jsonPath.empty() ? "" : ": " + jsonPath);
    throw ContentError(inner.file(), inner.jsonPath(), inner.message() + " (loaded from " + where + ")");
}
} // namespace

LoadContext::LoadContext(std::string file, bool allowsObjectRefs)
    : m_file(std::move(file)), m_allowsObjectRefs(allowsObjectRefs) {}

void LoadContext::Fail(const std::string& jsonPath, const std::string& message) const {
    throw ContentError(m_file, jsonPath, message);
}

void LoadContext::Define(const std::string& id, Target target, const std::string& jsonPath) {
    if (id.empty()) Fail(jsonPath, "an id must not be empty");
    // emplace does not overwrite, so the first definition is still in the table when the error is
    // thrown.
    if (!m_ids.emplace(id, target).second) Fail(jsonPath, "id \"" + id + "\" is defined twice in this document");
}

LoadContext::Target LoadContext::Resolve(const std::string& id, const std::string& jsonPath) const {
    // Checked before the lookup, so a data asset gets this message and not one about a dangling
    // reference.
    if (!m_allowsObjectRefs) Fail(jsonPath, "a data asset cannot refer to scene objects (\"ref\": \"" + id + "\")");
    auto it = m_ids.find(id);
    if (it == m_ids.end())
        Fail(jsonPath, "dangling reference: no object or component with id \"" + id + "\" in this document");
    return it->second;
}

ScriptableObject* LoadContext::LoadAsset(const std::string& assetPath, const std::string& jsonPath) {
    // A cached asset returns at once, without a look at the file system through Locate.
    if (ScriptableObject* cached = assets_internal::CachedAsset(assetPath)) return cached;
    const assets_internal::Located at = assets_internal::Locate(assetPath);
    if (!at.inside) Fail(jsonPath, "asset path '" + assetPath + "' is malformed or outside the asset root");
    if (!at.exists) Fail(jsonPath, "data asset '" + assetPath + "' not found");
    try {
        return AssetDatabase::LoadAsset(assetPath);
    } catch (const ContentError& e) {
        Rethrow(e, *this, jsonPath);
    }
}

std::shared_ptr<TemplateAsset> LoadContext::LoadTemplate(const std::string& assetPath, const std::string& jsonPath) {
    if (auto built = assets_internal::BuiltTemplate(assetPath)) return built;
    const assets_internal::Located at = assets_internal::Locate(assetPath);
    if (!at.inside) Fail(jsonPath, "asset path '" + assetPath + "' is malformed or outside the asset root");
    if (!at.exists) Fail(jsonPath, "template '" + assetPath + "' not found");
    // The record can exist before its object tree does; Root() below is called for the build and
    // its errors, and its result is not needed here.
    std::shared_ptr<TemplateAsset> t = assets_internal::TemplateRecord(assetPath);
    // A template being built refers to itself (through a field): the record is enough then.
    if (t->building()) return t;
    try {
        t->Root();
    } catch (const ContentError& e) {
        Rethrow(e, *this, jsonPath);
    }
    return t;
}

std::string LoadContext::Key(const std::string& base, const std::string& key) {
    if (IsPlainKey(key)) return base.empty() ? key : base + "." + key;
    // dump() adds the quotes and escapes inner ones: Key("fields", "my key") gives fields["my
    // key"].
    std::string quoted = nlohmann::json(key).dump();
    return base + "[" + quoted + "]";
}

std::string LoadContext::Index(const std::string& base, size_t index) {
    return base + "[" + std::to_string(index) + "]";
}

const char* LoadContext::KindOf(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    // Signed and unsigned integers share one wording, as the difference means nothing to someone
    // editing content.
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "a value";
    }
}

} // namespace engine
