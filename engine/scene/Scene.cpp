/*
 * Creates, builds, lists and unloads scenes, and tells listeners about loads. A load adds an empty
 * scene to the Runtime, has the registered SceneSource fill it while activation is suspended, then
 * activates its roots and notifies listeners. Normal unloading is deferred: a scene is flagged and
 * queued, and from then on counts as not loaded although its objects still exist. A content check
 * instead destroys its scene on the spot. The source and the listener list are file-level state,
 * so a source must be set before a load can succeed.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
SceneSource* s_source = nullptr;
int s_nextListener = 1;
// Built on first call, so a listener can be added even while other globals are still being
// initialised.
std::vector<std::pair<int, SceneManager::SceneListener>>& Listeners() {
    static std::vector<std::pair<int, SceneManager::SceneListener>> v;
    return v;
}
} // namespace

namespace detail {
void NotifySceneListeners(Scene* scene, bool loaded) {
    // Iterates a copy because a listener may add or remove listeners. One removed during this pass
    // is still called in it.
    auto copy = Listeners();
    for (auto& [id, l] : copy) l(scene, loaded);
}
} // namespace detail

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : Runtime::Get().objects())
        if (o && !o->IsDestroying() && !o->transform()->parent() && o->scene() == this) out.push_back(o.get());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (m_done)
        fn();
    else
        m_callbacks.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
    m_done = true;
    // With m_done set and the list moved out, a callback that calls OnCompleted runs its function
    // at once instead of growing the vector being walked.
    auto cbs = std::move(m_callbacks);
    for (auto& f : cbs) f();
}

Scene* Runtime::CreateScene(const std::string& name) {
    m_scenes.push_back(std::make_unique<Scene>(name));
    m_scenes.back()->m_loaded = true;
    return m_scenes.back().get();
}

void Runtime::DiscardScene(Scene* s) {
    for (auto& o : m_objects)
        if (o && o->m_scene == s && !o->m_transform->m_parent) DestroyObjectNow(o.get());
    // The scene is erased only after its objects, which point to it through m_scene.
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == s; });
    if (it != m_scenes.end()) m_scenes.erase(it);
    if (m_activeScene == s) m_activeScene = nullptr;
}

Scene* Runtime::HiddenScene() {
    // Found by flag, not by name, and created on first use.
    for (auto& s : m_scenes)
        if (s->m_hidden) return s.get();
    Scene* s = CreateScene("HiddenTemplates");
    s->m_hidden = true;
    return s;
}

bool Runtime::InHiddenScene(const GameObject* go) {
    Scene* s = go->scene();
    return s && s->m_hidden;
}

Scene* Runtime::DontDestroyScene() {
    for (auto& s : m_scenes)
        if (s->name() == "DontDestroyOnLoad") return s.get();
    return CreateScene("DontDestroyOnLoad");
}

void Runtime::QueueUnload(Scene* s, std::shared_ptr<AsyncOperation> op) {
    // Makes isLoaded() false at once, so lookups, counts and later Single loads skip the scene
    // while it waits. The op may be null when nobody needs the completion.
    s->m_unloading = true;
    m_unloads.push_back({s, std::move(op)});
}

void SceneManager::SetSceneSource(SceneSource* source) { s_source = source; }

// Also guards the s_source dereference in both build paths.
bool SceneManager::CanLoadScene(const std::string& name) { return s_source && s_source->Exists(name); }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    return LoadSceneChecked(name, mode, false, {});
}

Scene* SceneManager::LoadCheckedScene(const std::string& name, LoadSceneMode mode,
                                      const std::function<bool(Scene&)>& inspect) {
    return LoadSceneChecked(name, mode, true, inspect);
}

Scene* SceneManager::LoadSceneChecked(const std::string& name, LoadSceneMode mode, bool check,
                                      const std::function<bool(Scene&)>& inspect) {
    Runtime& rt = Runtime::Get();
    if (!CanLoadScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the asset folder");
        return nullptr;
    }
    // Queued before the new scene exists, otherwise the new scene would be queued along with the
    // old ones.
    if (mode == LoadSceneMode::Single) {
        for (auto& s : rt.scenes())
            if (s->name() != "DontDestroyOnLoad" && !s->m_hidden && !s->m_unloading) rt.QueueUnload(s.get(), nullptr);
    }
    Scene* scene = rt.CreateScene(name);
    // The previous values are saved so that a load nested inside another build puts the outer
    // build's state back.
    Scene* previousBuilding = rt.buildingScene();
    const bool wasChecking = rt.checkingContent();
    rt.SetBuildingScene(scene);
    rt.SetCheckingContent(wasChecking || check);
    rt.SuspendActivation();
    bool keep = true;
    try {
        s_source->Build(name, *scene);
        if (inspect) keep = inspect(*scene);
    } catch (...) {
        rt.SetCheckingContent(wasChecking);
        rt.ResumeActivation();
        rt.SetBuildingScene(previousBuilding);
        // Whatever was built goes with the scene at the end of the frame, never awoken.
        rt.QueueUnload(scene, nullptr);
        throw;
    }
    rt.SetCheckingContent(wasChecking);
    rt.ResumeActivation();
    rt.SetBuildingScene(previousBuilding);
    // A rejected scene never becomes active, and listeners get no load notice for it.
    if (!keep) {
        rt.QueueUnload(scene, nullptr);
        return nullptr;
    }
    // An additive load takes over as active only when there is no active scene or that one is
    // already unloading.
    if (mode == LoadSceneMode::Single || !rt.activeScene() || rt.activeScene()->m_unloading) rt.SetActiveScene(scene);
    RunContext::Current().time.levelLoadTime = RunContext::Current().time.time;
    // References inside the scene are all set before the first Awake runs.
    for (GameObject* root : scene->GetRootGameObjects()) rt.ActivateTree(root);
    detail::NotifySceneListeners(scene, true);
    return scene;
}

bool SceneManager::CheckScene(const std::string& name, const std::function<void(Scene&)>& inspect) {
    Runtime& rt = Runtime::Get();
    if (!CanLoadScene(name)) return false;
    Scene* scene = rt.CreateScene(name);
    Scene* previousBuilding = rt.buildingScene();
    const bool wasChecking = rt.checkingContent();
    rt.SetBuildingScene(scene);
    rt.SetCheckingContent(true);
    rt.SuspendActivation();
    // Shared by the success and failure paths. The discard comes last, once the building scene no
    // longer points at the scene being freed.
    auto restore = [&] {
        rt.SetCheckingContent(wasChecking);
        rt.ResumeActivation();
        rt.SetBuildingScene(previousBuilding);
        rt.DiscardScene(scene);
    };
    try {
        s_source->Build(name, *scene);
        if (inspect) inspect(*scene);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    Runtime& rt = Runtime::Get();
    // Takes the first match. With two loaded scenes of the same name, a second call skips the one
    // already unloading and queues the other.
    for (auto& s : rt.scenes())
        if (s->name() == name && s->isLoaded()) {
            auto op = std::make_shared<AsyncOperation>();
            rt.QueueUnload(s.get(), op);
            return op;
        }
    return nullptr;
}

Scene* SceneManager::GetActiveScene() { return Runtime::Get().activeScene(); }
void SceneManager::SetActiveScene(Scene* scene) { Runtime::Get().SetActiveScene(scene); }

// Unlike sceneCount and GetSceneAt, this can return the DontDestroyOnLoad scene.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : Runtime::Get().scenes())
        if (s->name() == name && s->isLoaded() && !s->m_hidden) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : Runtime::Get().scenes()) n += s->isLoaded() && s->name() != "DontDestroyOnLoad" && !s->m_hidden;
    return n;
}

// The index drops only for scenes that pass the filters, as && stops early. With
// DontDestroyOnLoad, A, B and index 1, the first is skipped, A lowers it to 0 and B is returned.
// Negative or too large gives null.
Scene* SceneManager::GetSceneAt(int index) {
    for (auto& s : Runtime::Get().scenes())
        if (s->isLoaded() && s->name() != "DontDestroyOnLoad" && !s->m_hidden && index-- == 0) return s.get();
    return nullptr;
}

int SceneManager::AddListener(SceneListener l) {
    int id = s_nextListener++;
    Listeners().emplace_back(id, std::move(l));
    return id;
}

// An unknown id removes nothing.
void SceneManager::RemoveListener(int id) {
    auto& v = Listeners();
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

} // namespace engine
