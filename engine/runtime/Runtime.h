#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Coroutine.h"
#include "engine/runtime/RunContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

/// A back end that takes part in the frame (physics, rendering, UI, audio).
/// Called in registration order at the points named.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Start of the frame, after the input is fixed, before any game code (UI hit tests).
    virtual void OnFrameBegin() {}
    /// After FixedUpdate of every component, once per physics step.
    virtual void OnFixedStep(float /*dt*/) {}
    /// After LateUpdate (drawing).
    virtual void OnRender() {}
    /// After destroyed objects were freed.
    virtual void OnFrameEnd() {}
    /// Before the object's components are torn down.
    virtual void OnObjectDestroying(GameObject* /*go*/) {}
};

/// The scheduler and owner of all scene objects, and of the current run's context. One per
/// process.
class Runtime {
public:
    static Runtime& Get();

    /// Runs one frame of dt game seconds. The order, written down once:
    ///   1. input: the pointer and buttons the sources reported are fixed for the frame
    ///      (Input::BeginFrame), then the input hook may replace them and the frame time;
    ///      clock; subsystems' frame begin
    ///   2. pending Start calls
    ///   3. fixed steps at Time::fixedDeltaTime from an accumulator: FixedUpdate of every
    ///      component, then subsystems' fixed step (kinematic sync, physics, triggers), then
    ///      the step's delivery point: what was queued during the step (gameplay events) is
    ///      delivered, in the order sent, still inside the step (Time::deltaTime is the step)
    ///   4. pending Start calls (components created during the fixed steps)
    ///   5. Update
    ///   6. staged sequences (coroutines)
    ///   7. LateUpdate
    ///   8. subsystems' render
    ///   9. end of frame: delayed and queued destruction, finished scene unloads,
    ///      subsystems' frame end
    void Tick(float dt);

    void AddSubsystem(Subsystem* s);
    void RemoveSubsystem(Subsystem* s);

    /// Broadcasts OnApplicationPause to every component that overrides it.
    void SetApplicationPaused(bool paused);
    /// Told of every pause and resume before the components are (an input recording keeps
    /// them); empty to stop.
    void SetPauseObserver(std::function<void(bool paused)> observer) { m_pauseObserver = std::move(observer); }
    /// Called in step 1 of every tick right after the frame's input is fixed, with the frame
    /// time the tick was given; returns the frame time to run with. An input recording stores
    /// the frame's input there, a replay puts the recorded input and time in its place. Empty
    /// to stop.
    void SetInputHook(std::function<float(float dt)> hook) { m_inputHook = std::move(hook); }
    void SetApplicationFocused(bool focused);
    /// Broadcasts OnApplicationQuit (once) and sets Application::isQuitting.
    void Quit();
    /// Destroys every object and scene at once and clears all queues (process end, tests).
    void Clear();

    /// The current run's context (clock, input, single instances, event lists, hooks).
    RunContext& context() { return *m_context; }
    /// Ends the run's context and starts a fresh one: everything a run left behind goes with
    /// it (the app at the end of its quit sequence, tests between games). The fixed step is a
    /// project setting and carries over.
    void NewContext();

    /// Every live object not queued for destruction, in creation order.
    std::vector<GameObject*> AllObjects() const;
    /// Components of type T on active objects in loaded scenes, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : m_objects)
            if (go && !go->m_destroying && (includeInactive || go->activeInHierarchy()) && !InHiddenScene(go.get()))
                for (auto& c : go->m_components)
                    if (!c->m_destroying)
                        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : m_objects)
            if (go && !go->m_destroying && (includeInactive || go->activeInHierarchy()) && !InHiddenScene(go.get()))
                for (auto& c : go->m_components)
                    if (!c->m_destroying)
                        if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    GameObject* Find(const std::string& name) const;

    /// While suspended, new components do not run Awake/OnEnable; the content loader builds a
    /// whole tree this way and then calls ActivateTree so references are set before Awake.
    void SuspendActivation() { ++m_activationSuspended; }
    void ResumeActivation() { --m_activationSuspended; }
    bool activationSuspended() const { return m_activationSuspended > 0; }
    void ActivateTree(GameObject* root);

    size_t ScheduledCount(HookBits hook) const;
    int RunningCoroutineCount() const;

    // Internal (used by GameObject, Component, SceneManager).
    GameObject* NewObject(const std::string& name, Transform* parent, Scene* scene);
    void OnComponentAttached(Component* c);
    void OnEnabledChanged(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActive);
    void QueueDestroy(Object* o, double atTime);
    void MarkDestroying(GameObject* go);
    CoroutineId StartCoroutine(Component* owner, Coroutine&& routine);
    void StopCoroutine(Component* owner, CoroutineId id);
    void StopCoroutines(Component* owner);
    Scene* CreateScene(const std::string& name);
    /// Destroys a scene that was built but never activated, and its objects, at once.
    void DiscardScene(Scene* s);
    Scene* DontDestroyScene();
    /// The scene of stored template objects (made on first use).
    Scene* HiddenScene();
    static bool InHiddenScene(const GameObject* go);
    Scene* activeScene() const { return m_activeScene; }
    void SetActiveScene(Scene* s) { m_activeScene = s; }
    std::vector<std::unique_ptr<Scene>>& scenes() { return m_scenes; }
    void QueueUnload(Scene* s, std::shared_ptr<AsyncOperation> op);
    Scene* buildingScene() const { return m_buildingScene; }
    /// Set while SceneManager::CheckScene builds: content checks of fields taken together
    /// (TypeBuilder::Check) run then, on the game's own scenes, and not on every load.
    bool checkingContent() const { return m_checkingContent; }
    void SetCheckingContent(bool on) { m_checkingContent = on; }
    void SetBuildingScene(Scene* s) { m_buildingScene = s; }
    int RootIndexOf(const GameObject* go) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

private:
    Runtime();
    std::unique_ptr<RunContext> m_context;
    std::function<void(bool)> m_pauseObserver;
    std::function<float(float)> m_inputHook;
    void Activate(Component* c);
    void Deactivate(Component* c);
    void Schedule(Component* c);
    void Unschedule(Component* c);
    void RunStarts();
    void RunHook(int hookIndex);
    void RunCoroutines();
    void EndOfFrame();
    void DestroyNow(Object* o);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Compact(int hookIndex);

    std::vector<std::unique_ptr<GameObject>> m_objects;
    bool m_objectsDirty = false;
    size_t m_freedHint = 0; // where the last destroyed object's slot was
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_buildingScene = nullptr;
    bool m_checkingContent = false;
    std::vector<Component*> m_hooks[SCHEDULED_HOOK_COUNT];
    bool m_hookDirty[SCHEDULED_HOOK_COUNT] = {};
    int m_iterating[SCHEDULED_HOOK_COUNT] = {};
    std::vector<Ref<Component>> m_startQueue;
    struct Pending {
        Handle handle;
        double time;
    };
    std::vector<Pending> m_destroyQueue;
    std::vector<Pending> m_delayedDestroy;
    struct Unload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<Unload> m_unloads;
    struct Run {
        std::unique_ptr<CoroutineRun> run;
        Ref<Component> owner;
    };
    std::vector<Run> m_coroutines;
    uint64_t m_nextCoroutineId = 1;
    std::vector<Subsystem*> m_subsystems;
    int m_activationSuspended = 0;
    double m_fixedAccumulator = 0.0;
    bool m_quitSent = false;
};

/// Keeps a subsystem registered for its own lifetime, so an early return or an exception can
/// never leave the Runtime calling a destroyed back end.
class ScopedSubsystem {
public:
    explicit ScopedSubsystem(Subsystem* s) : m_subsystem(s) { Runtime::Get().AddSubsystem(s); }
    ~ScopedSubsystem() { Runtime::Get().RemoveSubsystem(m_subsystem); }
    ScopedSubsystem(const ScopedSubsystem&) = delete;
    ScopedSubsystem& operator=(const ScopedSubsystem&) = delete;

private:
    Subsystem* m_subsystem;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Get().FindObjectsOfType<T>(includeInactive);
}

} // namespace engine
