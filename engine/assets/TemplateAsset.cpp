/*
 * Turns a template document into a live prototype tree on demand and keeps an index from root
 * handles back to their templates. Root() returns the living prototype or runs Build(), which
 * creates the objects in the hidden scene and fills the root reference, the id table and the index
 * together. Release() drops those three but keeps the parsed JSON, so a later Root() rebuilds
 * without reading the document again.
 */
#include "engine/assets/TemplateAsset.h"

#include <unordered_map>

#include "engine/assets/AssetInternal.h"
#include "engine/assets/DocumentBuilder.h"
#include "engine/assets/LoadContext.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// The index fills the high 32 bits and the generation the low ones: index 2, generation 3 gives
// 0x0000000200000003. A reused index with a new generation is therefore a different key.
uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
std::unordered_map<uint64_t, TemplateAsset*>& Roots() {
    static std::unordered_map<uint64_t, TemplateAsset*> s_roots;
    return s_roots;
}
} // namespace

TemplateAsset::TemplateAsset(std::string assetPath, std::string file)
    : m_path(std::move(assetPath)), m_file(std::move(file)) {}

TemplateAsset::~TemplateAsset() {
    // The index holds a raw pointer to this object, so the entry must not outlive it.
    if (m_root.GetHandle()) Roots().erase(Key(m_root.GetHandle()));
}

GameObject* TemplateAsset::Root() {
    if (GameObject* go = m_root.Get(); go && !go->IsDestroying()) return go;
    // A template that refers to itself asks for its root during its own Build(); null ends that
    // recursion.
    if (m_building) return nullptr;
    Build();
    return m_root.Get();
}

bool TemplateAsset::built() const {
    const GameObject* go = m_root.Get();
    return go && !go->IsDestroying();
}

TemplateAsset* TemplateAsset::OfRoot(const GameObject* go) {
    if (!go) return nullptr;
    auto it = Roots().find(Key(go->GetHandle()));
    return it == Roots().end() ? nullptr : it->second;
}

void TemplateAsset::Release() {
    if (GameObject* go = m_root.Get()) Destroy(go);
    // The key comes from the handle, so this has to precede the Reset().
    if (m_root.GetHandle()) Roots().erase(Key(m_root.GetHandle()));
    m_root.Reset();
    m_ids.clear();
}

void TemplateAsset::Build() {
    // The old root may be dead or being destroyed while its handle is still held, so its entry is
    // removed before the handle is lost.
    if (m_root.GetHandle()) Roots().erase(Key(m_root.GetHandle()));
    m_root.Reset();
    m_ids.clear();
    if (!m_json) {
        assets_internal::Document doc = assets_internal::ReadDocument(m_path);
        m_json = doc.json;
        m_file = doc.file;
    }
    const nlohmann::json& j = *m_json;
    LoadContext ctx(m_file);
    if (!j.is_object()) ctx.Fail("", "a template document is an object with a \"root\" object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "root" && !assets_internal::IsComment(it.key()))
            ctx.Fail(LoadContext::Key("", it.key()),
                     "unknown key \"" + it.key() + "\" (a template document has \"root\")");
    if (!j.contains("root")) ctx.Fail("", "a template document needs a \"root\" object");

    Runtime& rt = Runtime::Get();
    Scene* previous = rt.buildingScene();
    rt.SetBuildingScene(rt.HiddenScene());
    // Objects the document marks active must not wake while the tree is built; activation resumes
    // only once the root is inactive.
    rt.SuspendActivation();
    m_building = true;
    DocumentBuilder builder(ctx);
    try {
        GameObject* root = builder.Create(j["root"], "root", nullptr);
        builder.ApplyFields();
        // Read before SetActive(false) below overwrites the document's own flag.
        m_rootActive = root->activeSelf();
        // Stored inactive: nothing finds it, draws it or wakes it.
        root->SetActive(false);
        m_root = Ref<GameObject>(root);
        Roots()[Key(root->GetHandle())] = this;
        for (const auto& [id, target] : ctx.ids())
            m_ids[id] = {Ref<GameObject>(target.object), Ref<Component>(target.component)};
    } catch (...) {
        // The building flag, activation and building scene are restored here as on the normal
        // path, so a failed document does not affect later loads.
        builder.Abort();
        m_building = false;
        rt.ResumeActivation();
        rt.SetBuildingScene(previous);
        throw;
    }
    m_building = false;
    rt.ResumeActivation();
    rt.SetBuildingScene(previous);
}

} // namespace engine
