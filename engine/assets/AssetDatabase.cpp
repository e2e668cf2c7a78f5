#include "engine/assets/AssetDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "engine/assets/AssetInternal.h"
#include "engine/assets/AssetSceneSource.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/DocumentBuilder.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonFastRead.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct State {
    fs::path root;
    fs::path rootCanonical;
    std::unordered_map<std::string, std::unique_ptr<ScriptableObject>> assets;
    // Assets whose loading failed; kept so that pointers taken to them meanwhile stay valid.
    std::vector<std::unique_ptr<ScriptableObject>> failed;
    std::unordered_map<std::string, std::shared_ptr<TemplateAsset>> templates;
    std::unordered_map<std::string, std::string> inMemory;
    // Folders already checked to stay inside the root when links are followed.
    std::unordered_map<std::string, bool> folderInside;
    AssetSceneSource sceneSource;
};
State& S() {
    static State s;
    return s;
}

fs::path RootOrCurrent() {
    const State& s = S();
    return s.root.empty() ? fs::path(".") : s.root;
}

fs::path CanonicalRoot() {
    State& s = S();
    if (s.rootCanonical.empty()) {
        std::error_code ec;
        s.rootCanonical = fs::weakly_canonical(fs::absolute(RootOrCurrent(), ec), ec);
    }
    return s.rootCanonical;
}

/// Whether `path` (under the root) is still inside it once symbolic links are followed.
bool LeadsInside(const fs::path& path) {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    fs::path rel = canon.lexically_relative(CanonicalRoot());
    return !rel.empty() && *rel.begin() != "..";
}

bool WellFormed(const std::string& assetPath) {
    if (assetPath.empty() || assetPath.find('\0') != std::string::npos || assetPath.find('\\') != std::string::npos)
        return false;
    // Absolute paths and ".." parts, read off the text (asked for every asset named; a path
    // object costs allocations each time).
    if (assetPath[0] == '/') return false;
    for (size_t start = 0; start <= assetPath.size();) {
        size_t end = assetPath.find('/', start);
        if (end == std::string::npos) end = assetPath.size();
        if (end - start == 2 && assetPath[start] == '.' && assetPath[start + 1] == '.') return false;
        start = end + 1;
    }
    return true;
}

/// Where an asset's file is under the root, and whether it is a regular file there.
struct Found {
    std::optional<std::string> path;
    bool regular = false;
};

Found Find(const std::string& assetPath, const std::string& extension) {
    if (!WellFormed(assetPath)) return {};
    // Joined and looked at as text: a path object splits itself into parts on every step, and
    // start-up asks this for every asset it names.
    static const std::string CURRENT = ".";
    const std::string& root = S().root.empty() ? CURRENT : S().root.native();
    const std::string full =
        root + (root.empty() || root.back() == '/' ? "" : "/") + assets_internal::Normalize(assetPath) + extension;
    // Symbolic links are followed: a link that leads out of the root does not count as inside.
    // Following them reads every level of the path, so a folder's answer is kept and only the
    // file itself is looked at each time (start-up resolves hundreds of files in a few folders).
    // What the file itself is comes with that look unless it is a link: no second look then.
    struct stat st {};
    const bool seen = ::lstat(full.c_str(), &st) == 0;
    if (seen && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        if (!LeadsInside(full)) return {};
        return {full, fs::is_regular_file(full, ec)};
    }
    auto& folders = S().folderInside;
    const size_t slash = full.rfind('/');
    const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
    auto it = folders.find(folder);
    if (it == folders.end()) it = folders.emplace(folder, LeadsInside(folder)).first;
    if (!it->second) return {};
    return {full, seen && S_ISREG(st.st_mode)};
}

/// The whole file in one read, without a stream's set-up (start-up reads about a hundred files).
bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // One byte more than the file, so that the end shows without growing the text; a file that
    // grows or shrinks meanwhile is read as far as it goes now.
    text.assign(ok && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
    size_t got = 0;
    while (ok) {
        if (got == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return ok;
}

/// Builds a document from the parser's events, refusing a key given twice in one object (the
/// parser itself would silently keep the last one, hiding an authoring mistake). The objects
/// being built answer both what keys came before and where the parser is, so a path is made
/// only for an error.
class DocumentSax {
public:
    explicit DocumentSax(const std::string& file) : m_file(file) {}
    json Take() { return std::move(m_root); }

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
    bool string(json::string_t& v) { return Value(std::move(v)); }
    bool binary(json::binary_t& v) { return Value(std::move(v)); }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        Frame& f = m_stack.back();
        auto [it, fresh] = f.value->emplace(std::move(k), nullptr);
        if (!fresh) {
            const std::string& repeated = it.key();
            throw ContentError(m_file, LoadContext::Key(PathOf(m_stack.size()), repeated),
                               "key \"" + repeated + "\" appears twice in one object");
        }
        f.key = &it.key();
        f.slot = &it.value();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    static constexpr size_t MAX_DEPTH = 256;

private:
    struct Frame {
        json* value;
        const std::string* key = nullptr; // the key of the member being read (objects)
        json* slot = nullptr;             // where that member goes
    };

    /// Where the next value goes: the root, an array's new last element or the member's slot.
    json* Place() {
        if (m_stack.empty()) return &m_root;
        Frame& f = m_stack.back();
        if (f.value->is_array()) {
            f.value->emplace_back(nullptr);
            return &f.value->back();
        }
        return f.slot;
    }
    template <class V>
    bool Value(V&& v) {
        *Place() = json(std::forward<V>(v));
        return true;
    }
    bool Open(json::value_t kind) {
        json* at = Place();
        *at = json(kind);
        // Content never nests this deep; the cap keeps hostile files from exhausting memory
        // and the stack (the object builder recurses per level).
        if (m_stack.size() >= MAX_DEPTH)
            throw ContentError(m_file, PathOf(m_stack.size() + 1),
                               "nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        m_stack.push_back({at});
        return true;
    }
    bool Close() {
        m_stack.pop_back();
        return true;
    }
    /// The JSON path of the value opened at depth `depth` (1: the root), the deepest being the
    /// last member or element of its parent.
    std::string PathOf(size_t depth) const {
        std::string path;
        for (size_t i = 0; i + 1 < depth && i < m_stack.size(); ++i) {
            const Frame& parent = m_stack[i];
            if (parent.value->is_array()) {
                path = LoadContext::Index(path, parent.value->size() - 1);
            } else if (parent.key) {
                path = LoadContext::Key(path, *parent.key);
            }
        }
        return path;
    }

    const std::string& m_file;
    json m_root;
    std::vector<Frame> m_stack;
};

json Parse(const std::string& text, const std::string& file) {
    // Well-formed documents take the quick reader; anything it declines is read again by the
    // library's reader, which names the fault and its place.
    if (json quick; assets_internal::FastReadJson(text, quick, DocumentSax::MAX_DEPTH)) return quick;
    try {
        DocumentSax sax(file);
        json::sax_parse(text, &sax);
        return sax.Take();
    } catch (const json::parse_error& e) {
        size_t byte = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < byte; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::string detail = e.what();
        // "[json.exception.parse_error.101] parse error at line 2, column 3: <detail>"
        if (auto p = detail.find("] "); p != std::string::npos) detail = detail.substr(p + 2);
        if (detail.rfind("parse error", 0) == 0)
            if (auto p = detail.find(": "); p != std::string::npos) detail = detail.substr(p + 2);
        throw ContentError(file, "",
                           "invalid JSON at line " + std::to_string(line) + ", column " +
                               std::to_string(byte - lineStart + 1) + ": " + detail);
    } catch (const json::out_of_range& e) {
        // A number beyond a double (1e400): the parser names the number but not its place.
        std::string detail = e.what();
        if (auto p = detail.find("] "); p != std::string::npos) detail = detail.substr(p + 2);
        std::string where;
        if (auto q1 = detail.find('\''), q2 = detail.rfind('\''); q1 != std::string::npos && q2 > q1) {
            const std::string number = detail.substr(q1 + 1, q2 - q1 - 1);
            if (size_t at = text.find(number); !number.empty() && at != std::string::npos) {
                size_t line = 1, lineStart = 0;
                for (size_t i = 0; i < at; ++i)
                    if (text[i] == '\n') {
                        ++line;
                        lineStart = i + 1;
                    }
                where = " at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
            }
        }
        throw ContentError(file, "", "invalid JSON" + where + ": " + detail);
    }
}

void ReadProjectSettings() {
    const fs::path file = RootOrCurrent() / "ProjectSettings.json";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return;
    const std::string name = file.string();
    std::string text;
    (void)ReadWhole(name, text); // what cannot be read is empty text: an error naming the file
    json j = Parse(text, name);
    LoadContext ctx(name, false);
    if (!j.is_object()) ctx.Fail("", "project settings must be an object");
    // Other keys belong to other parts of the engine (physics reads its own).
    if (auto render = j.find("render"); render != j.end()) RenderSettings::Load(*render, name);
    auto layers = j.find("layers");
    if (layers == j.end()) return;
    if (!layers->is_object())
        ctx.Fail("layers", std::string("expected an object of layer names, got ") + LoadContext::KindOf(*layers));
    std::set<std::string> seen;
    for (int i = 0; i < Layers::COUNT; ++i)
        if (!Layers::LayerToName(i).empty()) seen.insert(Layers::LayerToName(i));
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        const std::string p = LoadContext::Key("layers", it.key());
        int layer = -1;
        try {
            size_t used = 0;
            layer = std::stoi(it.key(), &used);
            if (used != it.key().size()) layer = -1;
        } catch (const std::exception&) {
            layer = -1;
        }
        if (layer < 0 || layer >= Layers::COUNT) ctx.Fail(p, "layer numbers are 0..31");
        if (!it.value().is_string() || it.value().get<std::string>().empty())
            ctx.Fail(p, "expected a layer name (a non-empty string)");
        const std::string layerName = it.value().get<std::string>();
        const std::string builtIn = Layers::LayerToName(layer);
        if (!builtIn.empty()) {
            if (builtIn != layerName) ctx.Fail(p, "layer " + it.key() + " is the engine's \"" + builtIn + "\"");
            continue;
        }
        if (!seen.insert(layerName).second) ctx.Fail(p, "layer name \"" + layerName + "\" is used twice");
        Layers::SetLayerName(layer, layerName);
    }
}
} // namespace

namespace assets_internal {

std::string Normalize(const std::string& assetPath) {
    // Content names its assets in normal form almost always; only a path with an empty, "." or
    // ".." part or a trailing '/' needs the (slow) general rule.
    bool plain = !assetPath.empty() && assetPath.back() != '/';
    for (size_t start = 0; plain && start <= assetPath.size();) {
        size_t end = assetPath.find('/', start);
        if (end == std::string::npos) end = assetPath.size();
        const size_t len = end - start;
        if (len == 0 || (len == 1 && assetPath[start] == '.') ||
            (len == 2 && assetPath[start] == '.' && assetPath[start + 1] == '.'))
            plain = false;
        start = end + 1;
    }
    if (plain) return assetPath;
    std::string n = fs::path(assetPath).lexically_normal().generic_string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
}

std::string FileFor(const std::string& assetPath) {
    return (RootOrCurrent() / (Normalize(assetPath) + ".json")).string();
}

Document ReadDocument(const std::string& assetPath) {
    State& s = S();
    const std::string key = Normalize(assetPath);
    Document doc;
    doc.file = FileFor(key);
    std::string text;
    if (auto it = s.inMemory.find(key); it != s.inMemory.end()) {
        text = it->second;
    } else {
        const Found found = Find(assetPath, ".json");
        if (!found.path)
            throw ContentError(doc.file, "", "asset path '" + assetPath + "' is malformed or outside the asset root");
        if (!found.regular) throw ContentError(doc.file, "", "file not found");
        if (!ReadWhole(*found.path, text)) throw ContentError(doc.file, "", "file cannot be read");
    }
    doc.json = std::make_shared<const json>(Parse(text, doc.file));
    return doc;
}

Located Locate(const std::string& assetPath) {
    const Found found = Find(assetPath, ".json");
    if (!found.path) return {};
    return {true, found.regular || S().inMemory.count(Normalize(assetPath)) > 0};
}

std::shared_ptr<TemplateAsset> TemplateRecord(const std::string& assetPath) {
    State& s = S();
    const std::string key = Normalize(assetPath);
    auto& slot = s.templates[key];
    if (!slot) slot = std::make_shared<TemplateAsset>(key, FileFor(key));
    return slot;
}

ScriptableObject* CachedAsset(const std::string& assetPath) {
    if (!WellFormed(assetPath)) return nullptr;
    State& s = S();
    auto it = s.assets.find(Normalize(assetPath));
    return it == s.assets.end() ? nullptr : it->second.get();
}

std::shared_ptr<TemplateAsset> BuiltTemplate(const std::string& assetPath) {
    if (!WellFormed(assetPath)) return nullptr;
    State& s = S();
    auto it = s.templates.find(Normalize(assetPath));
    return it != s.templates.end() && it->second->built() ? it->second : nullptr;
}

} // namespace assets_internal

void AssetDatabase::SetRoot(const std::string& assetsDir) {
    Clear();
    State& s = S();
    s.root = assetsDir;
    s.rootCanonical.clear();
    s.folderInside.clear();
    Layers::ResetToDefaults();
    RenderSettings::ResetTuning();
    SceneManager::SetSceneSource(&s.sceneSource);
    ReadProjectSettings();
}

const fs::path& AssetDatabase::root() { return S().root; }

std::optional<fs::path> AssetDatabase::Resolve(const std::string& assetPath, const std::string& extension) {
    std::optional<std::string> found = Find(assetPath, extension).path;
    if (!found) return std::nullopt;
    return fs::path(std::move(*found));
}

bool AssetDatabase::Exists(const std::string& assetPath) {
    if (!WellFormed(assetPath)) return false;
    if (S().inMemory.count(assets_internal::Normalize(assetPath))) return true;
    return Find(assetPath, ".json").regular;
}

ScriptableObject* AssetDatabase::LoadAsset(const std::string& assetPath) {
    State& s = S();
    const std::string key = assets_internal::Normalize(assetPath);
    if (auto it = s.assets.find(key); it != s.assets.end()) return it->second.get();
    assets_internal::Document doc = assets_internal::ReadDocument(key);
    const json& j = *doc.json;
    LoadContext ctx(doc.file, false);
    if (!j.is_object()) ctx.Fail("", "a data asset is an object with \"type\" and \"fields\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && !assets_internal::IsComment(it.key()))
            ctx.Fail(LoadContext::Key("", it.key()),
                     "unknown key \"" + it.key() + "\" (a data asset has \"type\" and \"fields\")");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) ctx.Fail("type", "a data asset needs its \"type\" name");
    const TypeInfo* info = TypeRegistry::Find(type->get<std::string>());
    if (!info) ctx.Fail("type", "unknown data asset type \"" + type->get<std::string>() + "\"");
    if (info->kind != TypeKind::DataAsset) ctx.Fail("type", "\"" + info->name + "\" is not a data asset type");
    if (!info->makeAsset) ctx.Fail("type", "\"" + info->name + "\" is abstract and cannot be created");
    std::unique_ptr<ScriptableObject> made = info->makeAsset();
    ScriptableObject* asset = made.get();
    asset->m_assetPath = key;
    asset->m_name = fs::path(key).filename().string();
    // In the cache before its fields are read, so assets that refer to each other load.
    s.assets[key] = std::move(made);
    try {
        if (auto fields = j.find("fields"); fields != j.end())
            codec::ReadFields(*info, info->self(asset), *fields, ctx, "fields");
    } catch (...) {
        auto it = s.assets.find(key);
        if (it != s.assets.end()) {
            s.failed.push_back(std::move(it->second));
            s.assets.erase(it);
        }
        throw;
    }
    asset->OnEnable();
    return asset;
}

Prefab AssetDatabase::LoadTemplate(const std::string& assetPath) {
    // A template once built is served from the cache, as data assets are.
    if (auto built = assets_internal::BuiltTemplate(assetPath)) return Prefab(built);
    if (const assets_internal::Located at = assets_internal::Locate(assetPath); !at.exists) {
        const std::string file = assets_internal::FileFor(assetPath);
        if (!at.inside)
            throw ContentError(file, "", "asset path '" + assetPath + "' is malformed or outside the asset root");
        throw ContentError(file, "", "template not found");
    }
    std::shared_ptr<TemplateAsset> t = assets_internal::TemplateRecord(assetPath);
    t->Root();
    return Prefab(t);
}

void AssetDatabase::BuildScene(const std::string& name, Scene& scene) {
    const std::string assetPath = "scenes/" + name;
    if (!WellFormed(name) || !Resolve(assetPath))
        throw ContentError(assets_internal::FileFor(assetPath), "",
                           "scene name '" + name + "' is malformed or outside the asset root");
    assets_internal::Document doc = assets_internal::ReadDocument(assetPath);
    const json& j = *doc.json;
    LoadContext ctx(doc.file);
    if (!j.is_object()) ctx.Fail("", "a scene document is an object with \"objects\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && !assets_internal::IsComment(it.key()))
            ctx.Fail(LoadContext::Key("", it.key()),
                     "unknown key \"" + it.key() + "\" (a scene document has \"objects\")");
    auto objects = j.find("objects");
    if (objects == j.end() || !objects->is_array()) ctx.Fail("objects", "a scene document needs an \"objects\" array");

    Runtime& rt = Runtime::Get();
    Scene* previous = rt.buildingScene();
    rt.SetBuildingScene(&scene);
    rt.SuspendActivation();
    DocumentBuilder builder(ctx);
    try {
        for (size_t i = 0; i < objects->size(); ++i)
            builder.Create((*objects)[i], LoadContext::Index("objects", i), nullptr);
        builder.ApplyFields();
    } catch (...) {
        builder.Abort();
        rt.ResumeActivation();
        rt.SetBuildingScene(previous);
        throw;
    }
    rt.ResumeActivation();
    rt.SetBuildingScene(previous);
}

void AssetDatabase::SetInMemory(const std::string& assetPath, const std::string& jsonText) {
    if (!WellFormed(assetPath)) throw std::invalid_argument("malformed asset path '" + assetPath + "'");
    const std::string key = assets_internal::Normalize(assetPath);
    State& s = S();
    s.inMemory[key] = jsonText;
    // A changed document is read again on next use.
    if (auto it = s.templates.find(key); it != s.templates.end()) {
        it->second->Release();
        s.templates.erase(it);
    }
}

void AssetDatabase::Clear() {
    State& s = S();
    for (auto& [path, t] : s.templates) t->Release();
    s.templates.clear();
    s.assets.clear();
    s.failed.clear();
    s.inMemory.clear();
    s.folderInside.clear();
}

} // namespace engine
