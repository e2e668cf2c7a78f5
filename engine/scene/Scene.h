#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: a named group of root objects that are loaded and unloaded together.
class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }
    bool isLoaded() const { return m_loaded && !m_unloading; }
    /// Hidden scenes hold the content loader's stored template objects: never unloaded by
    /// scene loads, not listed by SceneManager, and their objects are not found by Find*.
    bool isHidden() const { return m_hidden; }
    /// Root objects in creation order (not those already queued for destruction).
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Runtime;
    friend class SceneManager;
    std::string m_name;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_hidden = false;
};

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous operation; completes at the end of a frame.
class AsyncOperation {
public:
    bool isDone() const { return m_done; }
    /// Runs fn when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> fn);

private:
    friend class Runtime;
    void Complete();
    bool m_done = false;
    std::vector<std::function<void()>> m_callbacks;
};

/// Where scenes come from: the content loader implements this over the asset folder.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Exists(const std::string& name) const = 0;
    /// Creates the scene's objects (inside `scene`). Throws ContentError on malformed content.
    virtual void Build(const std::string& name, Scene& scene) = 0;
    virtual std::vector<std::string> Names() const = 0;
};

class SceneManager {
public:
    static void SetSceneSource(SceneSource* source);
    static bool CanLoadScene(const std::string& name);
    /// Loads at once: objects exist and have run Awake when this returns. Single mode first
    /// queues every other scene (except the survivors) for unloading.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// LoadScene with the content checks of CheckScene on while it builds, and a look at the
    /// built objects before anything in them wakes: a scene both checked and loaded costs one
    /// build. When `inspect` returns false the scene is thrown away unwoken and null returned.
    static Scene* LoadCheckedScene(const std::string& name, LoadSceneMode mode,
                                   const std::function<bool(Scene&)>& inspect);
    /// Builds the scene and throws it away again at once, nothing in it having run: finds
    /// malformed content (ContentError, as LoadScene throws) without playing it. Returns false
    /// when there is no such scene.
    /// `inspect`, when given, sees the built objects before they go.
    static bool CheckScene(const std::string& name, const std::function<void(Scene&)>& inspect = {});
    /// Destroys the scene's objects at the end of the frame. Null when no such loaded scene.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    using SceneListener = std::function<void(Scene*, bool loaded)>;
    /// Told of every scene load (loaded=true) and completed unload (false).
    static int AddListener(SceneListener l);
    static void RemoveListener(int id);

private:
    static Scene* LoadSceneChecked(const std::string& name, LoadSceneMode mode, bool check,
                                   const std::function<bool(Scene&)>& inspect);
};

namespace detail {
void NotifySceneListeners(Scene* scene, bool loaded);
}

} // namespace engine
