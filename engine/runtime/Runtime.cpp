/*
 * Owns the objects, scenes, coroutines and the current RunContext, and drives them all from Tick.
 * Components enter through Activate, which calls Awake and OnEnable, lists them for their hooks
 * and queues Start; Deactivate takes them out again. Tick runs starts, fixed steps, Update,
 * coroutines, LateUpdate and rendering in that order, then EndOfFrame carries out queued
 * destructions and scene unloads. Callbacks may change the hook lists while they are walked, so
 * removals leave null slots that are closed later.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
// Catch-up after a long frame is bounded, as engines do, so a stall cannot snowball.
constexpr double MAX_FRAME_FOR_PHYSICS = 0.3333333;
// A hook's position here is its index into m_hooks, m_slots, m_iterating and m_hookDirty, so the
// order must agree with the IDX_ constants below.
constexpr uint32_t HOOK_BITS[SCHEDULED_HOOK_COUNT] = {HOOK_UPDATE, HOOK_FIXED_UPDATE, HOOK_LATE_UPDATE, HOOK_APP_PAUSE,
                                                      HOOK_APP_QUIT};
constexpr int IDX_UPDATE = 0, IDX_FIXED = 1, IDX_LATE = 2, IDX_PAUSE = 3, IDX_QUIT = 4;
} // namespace

Runtime& Runtime::Get() {
    static Runtime r;
    return r;
}

// The context becomes current during construction; RunContext::MakeFirst relies on that when it
// calls Get and then dereferences the current context.
Runtime::Runtime() : m_context(std::make_unique<RunContext>()) { RunContext::s_current = m_context.get(); }

// Replaces the per-run state. Only the fixed step length carries over; clock, input and queued
// deliveries start from their defaults. Objects and scenes are not touched here, that is the work
// of Clear.
void Runtime::NewContext() {
    auto next = std::make_unique<RunContext>();
    next->time.fixedDeltaTime = m_context->time.fixedDeltaTime;
    // The new one is current before the old one's state is destroyed, so nothing destroyed
    // there can reach the run that ended.
    std::swap(next, m_context);
    RunContext::s_current = m_context.get();
    // After the swap, next holds the old context, so this is where the ended run's state is
    // destroyed.
    next.reset();
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::NewObject(const std::string& name, Transform* parent, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* raw = go.get();
    auto t = std::make_unique<Transform>();
    raw->m_transform = t.get();
    t->m_gameObject = raw;
    // The transform is attached by hand and counts as awoken, so Activate goes past Awake when it
    // reaches it.
    t->m_awoken = true;
    raw->m_components.push_back(std::move(t));
    // Without an explicit scene the object goes to the one being built, else to the active one. If
    // neither exists, an "Untitled" scene is created and made active.
    if (!scene) scene = m_buildingScene ? m_buildingScene : m_activeScene;
    if (!scene) scene = m_activeScene = CreateScene("Untitled");
    raw->m_scene = scene;
    m_objects.push_back(std::move(go));
    if (parent) raw->m_transform->SetParent(parent, false);
    return raw;
}

// Counts the roots of go's scene in m_objects order until go itself comes up, so the third root
// gives 2. An object with a parent is skipped like any other child and ends in -1.
int Runtime::RootIndexOf(const GameObject* go) const {
    int i = 0;
    for (auto& o : m_objects) {
        if (!o || o->m_transform->parent() || o->m_scene != go->m_scene) continue;
        if (o.get() == go) return i;
        ++i;
    }
    return -1;
}

std::vector<GameObject*> Runtime::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && !o->m_destroying) out.push_back(o.get());
    return out;
}

// Returns the first match in m_objects order. Inactive objects and hidden scenes are passed over
// here, whereas AllObjects includes them.
GameObject* Runtime::Find(const std::string& name) const {
    for (auto& o : m_objects)
        if (o && !o->m_destroying && o->activeInHierarchy() && o->name() == name && !InHiddenScene(o.get()))
            return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void Runtime::OnComponentAttached(Component* c) {
    if (m_activationSuspended > 0) return;
    if (c->m_gameObject->activeInHierarchy()) Activate(c);
}

// Takes a component as far towards running as its state allows: Awake once in its life, OnEnable
// each time it becomes enabled, and a queued Start if it has not started. A repeated call on an
// enabled component changes nothing, so ActivateTree can be run over a partly active tree.
void Runtime::Activate(Component* c) {
    if (c->m_destroying) return;
    if (!c->m_awoken) {
        c->m_awoken = true;
        c->Awake();
        // Awake may have marked the component for destruction or switched its object off; OnEnable
        // must not follow then.
        if (c->m_destroying || !c->m_gameObject->activeInHierarchy()) return;
    }
    if (c->m_enabled && !c->m_enabledCalled) {
        // Set before OnEnable runs, so a component that disables itself in there is unscheduled
        // and gets its OnDisable from Deactivate.
        c->m_enabledCalled = true;
        Schedule(c);
        c->OnEnable();
        // m_startQueued prevents a second queue entry when the component is switched off and on
        // again before its Start.
        if (!c->m_started && !c->m_startQueued && !c->m_destroying) {
            c->m_startQueued = true;
            m_startQueue.emplace_back(c);
        }
    }
}

// Counterpart of the enabling half of Activate: OnDisable runs only if OnEnable was called before.
// Clearing the flag first keeps an OnDisable that leads back here from running twice.
void Runtime::Deactivate(Component* c) {
    if (!c->m_enabledCalled) return;
    c->m_enabledCalled = false;
    Unschedule(c);
    c->OnDisable();
}

void Runtime::ActivateTree(GameObject* root) {
    // An inactive object ends the descent, so a switched-off child and everything below it stay as
    // they are until that child is activated.
    if (!root || root->m_destroying || !root->activeInHierarchy()) return;
    // Index loops: Awake may add components or children.
    for (size_t i = 0; i < root->m_components.size(); ++i) Activate(root->m_components[i].get());
    auto& kids = root->m_transform->m_children;
    for (size_t i = 0; i < kids.size(); ++i) ActivateTree(kids[i]->gameObject());
}

void Runtime::OnEnabledChanged(Component* c) {
    // On an inactive object the changed flag is enough, since Activate reads m_enabled when the
    // object comes up.
    if (!c->m_gameObject->activeInHierarchy() || m_activationSuspended > 0) return;
    if (c->m_enabled)
        Activate(c);
    else
        Deactivate(c);
}

void Runtime::OnActiveChanged(GameObject* go, bool wasActive) {
    bool nowActive = go->activeInHierarchy();
    // What counts is the state in the hierarchy: switching a child on or off under an inactive
    // parent triggers no callbacks.
    if (wasActive == nowActive || m_activationSuspended > 0) return;
    if (nowActive) {
        ActivateTree(go);
        return;
    }
    // Going inactive: every object below that was active goes with it.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < g->m_components.size(); ++i) {
            Component* c = g->m_components[i].get();
            Deactivate(c);
            // Coroutines end when the object goes inactive. Disabling just the component goes
            // through Deactivate alone and leaves them running.
            StopCoroutines(c);
        }
        for (Transform* t : g->m_transform->m_children)
            if (t->gameObject()->m_activeSelf) stack.push_back(t->gameObject());
    }
}

// Appends the component to the list of each hook it has and stores its position in m_slots. A
// negative slot means not listed, so a second call adds no duplicates.
void Runtime::Schedule(Component* c) {
    for (int i = 0; i < SCHEDULED_HOOK_COUNT; ++i) {
        if (!(c->m_hooks & HOOK_BITS[i]) || c->m_slots[i] >= 0) continue;
        c->m_slots[i] = static_cast<int32_t>(m_hooks[i].size());
        m_hooks[i].push_back(c);
    }
}

// Leaves a hole instead of erasing, so a walk in progress keeps its index and the slots of other
// components stay valid. The stored position makes this a direct access rather than a search.
void Runtime::Unschedule(Component* c) {
    for (int i = 0; i < SCHEDULED_HOOK_COUNT; ++i) {
        if (c->m_slots[i] < 0) continue;
        m_hooks[i][static_cast<size_t>(c->m_slots[i])] = nullptr;
        c->m_slots[i] = -1;
        m_hookDirty[i] = true;
    }
}

// Closes the holes while keeping the order: [A, null, B] becomes [A, B] and B's slot goes from 2
// to 1. During a walk it does nothing and leaves the dirty flag set, so a later call does the
// work.
void Runtime::Compact(int h) {
    if (!m_hookDirty[h] || m_iterating[h] > 0) return;
    auto& v = m_hooks[h];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[r]->m_slots[h] = static_cast<int32_t>(w);
        v[w++] = v[r];
    }
    v.resize(w);
    m_hookDirty[h] = false;
}

size_t Runtime::ScheduledCount(HookBits hook) const {
    for (int i = 0; i < SCHEDULED_HOOK_COUNT; ++i)
        if (HOOK_BITS[i] == hook) {
            size_t n = 0;
            for (Component* c : m_hooks[i]) n += c != nullptr;
            return n;
        }
    return 0;
}

// ---------------------------------------------------------------- destruction

void Runtime::MarkDestroying(GameObject* go) {
    // The whole subtree is marked at once, so hooks, starts, coroutines and Find pass it over
    // although the objects still exist until they are deleted.
    go->m_destroying = true;
    for (auto& c : go->m_components) c->m_destroying = true;
    for (Transform* t : go->m_transform->m_children) MarkDestroying(t->gameObject());
}

// A destruction that is due marks its target now and deletes it in EndOfFrame. One set for later
// goes to the delayed list unmarked, so its target keeps running until the time comes.
void Runtime::QueueDestroy(Object* o, double atTime) {
    if (!o) return;
    if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroying the transform component is not allowed; destroy the object instead");
            return;
        }
        if (atTime <= Time::timeAsDouble()) {
            if (c->m_destroying) return;
            c->m_destroying = true;
        }
    } else if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (atTime <= Time::timeAsDouble()) {
            if (go->m_destroying) return;
            MarkDestroying(go);
        }
    }
    // Handles are queued instead of pointers, because the target may be deleted by other means
    // first; EndOfFrame then resolves the handle to null and skips it.
    if (atTime <= Time::timeAsDouble())
        m_destroyQueue.push_back({o->GetHandle(), atTime});
    else
        m_delayedDestroy.push_back({o->GetHandle(), atTime});
}

void Runtime::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* go = c->m_gameObject;
    c->m_destroying = true;
    Deactivate(c);
    StopCoroutines(c);
    // A component whose Awake never ran gets no OnDestroy either.
    if (c->m_awoken) c->OnDestroy();
    Unschedule(c);
    auto& v = go->m_components;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    // This deletes the component, so c must not be used afterwards.
    if (it != v.end()) v.erase(it);
}

void Runtime::DestroyObjectNow(GameObject* go) {
    MarkDestroying(go);
    // Subsystems are told while the object still has its children, components and parent.
    for (Subsystem* s : m_subsystems) s->OnObjectDestroying(go);
    // Children first, so a parent's OnDestroy can still rely on nothing below it running.
    while (!go->m_transform->m_children.empty()) DestroyObjectNow(go->m_transform->m_children.back()->gameObject());
    // Two passes, both from last to first: each component is disabled and has its coroutines
    // stopped before the first OnDestroy runs, so none of them sees a sibling still active.
    for (size_t i = go->m_components.size(); i-- > 0;) {
        Component* c = go->m_components[i].get();
        Deactivate(c);
        StopCoroutines(c);
    }
    for (size_t i = go->m_components.size(); i-- > 0;) {
        Component* c = go->m_components[i].get();
        if (c->m_awoken && c != go->m_transform) c->OnDestroy();
        Unschedule(c);
    }
    if (Transform* p = go->m_transform->m_parent) {
        auto& sib = p->m_children;
        // Leaving the parent's child list is also what lets the loop over children in the calling
        // DestroyObjectNow come to an end.
        sib.erase(std::find(sib.begin(), sib.end(), go->m_transform));
        go->m_transform->m_parent = nullptr;
    }
    // Objects die in runs (a discarded scene, a subtree): the slot is looked for outward from
    // the last one freed, which keeps a scene's teardown linear instead of quadratic.
    const size_t n = m_objects.size();
    // The hint may lie past the end after the list has shrunk, hence the clamp.
    const size_t start = n ? std::min(m_freedHint, n - 1) : 0;
    // With 10 slots and a start of 4 the slots are tried in the order 4, 5, 3, 6, 2, 7, 1, 8, 0,
    // 9.
    for (size_t d = 0; d < n; ++d) {
        size_t found = n;
        if (start + d < n && m_objects[start + d].get() == go)
            found = start + d;
        else if (d > 0 && d <= start && m_objects[start - d].get() == go)
            found = start - d;
        if (found != n) {
            // Deletes the object but keeps its slot as null, so positions in m_objects hold until
            // EndOfFrame removes the empty ones.
            m_objects[found].reset();
            m_objectsDirty = true;
            m_freedHint = found;
            break;
        }
        if (start + d >= n && d >= start) break; // looked both ways to the ends
    }
}

void Runtime::EndOfFrame() {
    double now = Time::timeAsDouble();
    for (size_t i = 0; i < m_delayedDestroy.size();) {
        if (m_delayedDestroy[i].time <= now) {
            // A delayed entry that has come due passes through QueueDestroy again, which marks the
            // target and puts it in the queue drained below in this same frame.
            if (Object* o = Object::Resolve(m_delayedDestroy[i].handle)) QueueDestroy(o, now);
            m_delayedDestroy.erase(m_delayedDestroy.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may queue more; keep going until the queue is drained.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i)
        if (Object* o = Object::Resolve(m_destroyQueue[i].handle)) DestroyNow(o);
    m_destroyQueue.clear();

    // The list is moved out first, so an unload requested by a callback in this loop waits for the
    // next frame's end.
    auto unloads = std::move(m_unloads);
    m_unloads.clear();
    for (auto& u : unloads) {
        for (auto& o : m_objects)
            if (o && o->m_scene == u.scene && !o->m_transform->m_parent) DestroyObjectNow(o.get());
        auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& s) { return s.get() == u.scene; });
        std::unique_ptr<Scene> keep;
        if (it != m_scenes.end()) {
            // Holds the scene past its removal from m_scenes, because the comparisons and the
            // listeners below still use its pointer.
            keep = std::move(*it);
            m_scenes.erase(it);
        }
        // The first scene that is not hidden takes over. If there is none the active scene stays
        // null, and NewObject creates one when it needs it.
        if (m_activeScene == u.scene) {
            m_activeScene = nullptr;
            for (auto& s : m_scenes)
                if (!s->m_hidden) {
                    m_activeScene = s.get();
                    break;
                }
        }
        detail::NotifySceneListeners(u.scene, false);
        if (u.op) u.op->Complete();
    }

    if (m_objectsDirty) {
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
        m_objectsDirty = false;
    }
    for (int h = 0; h < SCHEDULED_HOOK_COUNT; ++h) Compact(h);
    for (Subsystem* s : m_subsystems) s->OnFrameEnd();
}

// Tears down all objects and scenes and returns the clock and quit state to their starting values.
// Subsystems, the focus flag, the fixed step length and the input state are kept.
void Runtime::Clear() {
    // Dropping the runs destroys their suspended frames while the objects those frames may refer
    // to still exist.
    m_coroutines.clear();
    for (auto& o : m_objects)
        if (o && !o->m_transform->m_parent) DestroyObjectNow(o.get());
    // Objects created by OnDestroy during teardown.
    for (int guard = 0; guard < 8; ++guard) {
        // Ends with the first pass that finds no root; the limit of 8 passes stops an OnDestroy
        // that keeps creating objects from looping forever.
        bool any = false;
        for (auto& o : m_objects)
            if (o && !o->m_transform->m_parent) {
                DestroyObjectNow(o.get());
                any = true;
            }
        if (!any) break;
    }
    m_objects.clear();
    m_coroutines.clear();
    m_scenes.clear();
    m_activeScene = nullptr;
    for (auto& v : m_hooks) v.clear();
    for (bool& d : m_hookDirty) d = false;
    m_startQueue.clear();
    m_destroyQueue.clear();
    m_delayedDestroy.clear();
    m_unloads.clear();
    m_fixedAccumulator = 0.0;
    m_quitSent = false;
    ApplicationState& app = m_context->app;
    app.quitting = app.quitRequested = app.paused = false;
    app.exitCode = 0;
    TimeState& clock = m_context->time;
    clock.time = clock.fixedTime = clock.levelLoadTime = 0.0;
    clock.frameCount = 0;
    clock.deltaTime = clock.unscaledDeltaTime = 0.0f;
    clock.timeScale = 1.0f;
    clock.inFixed = false;
}

// ---------------------------------------------------------------- frame

void Runtime::RunStarts() {
    // Index loop: a Start may create components whose Start also runs now.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        // Null when the component was deleted while it waited in the queue.
        Component* c = m_startQueue[i].Get();
        if (!c) continue;
        c->m_startQueued = false;
        // A component that is disabled at this point loses its place. Its m_startQueued is already
        // cleared, so the next Activate queues it again.
        if (c->m_started || c->m_destroying || !c->isActiveAndEnabled()) continue;
        c->m_started = true;
        c->Start();
    }
    m_startQueue.clear();
}

void Runtime::RunHook(int h) {
    // Holds off Compact while entries are being visited; a count rather than a flag, so a nested
    // walk does not release it early.
    ++m_iterating[h];
    auto& v = m_hooks[h];
    for (size_t i = 0; i < v.size(); ++i) {
        Component* c = v[i];
        // Components enabled during the walk are appended and reached too, but one that has not
        // had its Start is passed over until it has.
        if (!c || !c->m_started || c->m_destroying) continue;
        switch (h) {
        case IDX_UPDATE: c->Update(); break;
        case IDX_FIXED: c->FixedUpdate(); break;
        case IDX_LATE: c->LateUpdate(); break;
        default: break;
        }
    }
    --m_iterating[h];
    Compact(h);
}

void Runtime::Tick(float dt) {
    Input::BeginFrame();
    // The hook's return value replaces the frame time, and the check after it also covers a
    // negative result.
    if (m_inputHook) dt = m_inputHook(dt);
    if (dt < 0) dt = 0;
    TimeState& clock = m_context->time;
    clock.unscaledDeltaTime = dt;
    clock.deltaTime = dt * clock.timeScale;
    clock.time += clock.deltaTime;
    ++clock.frameCount;

    for (Subsystem* s : m_subsystems) s->OnFrameBegin();
    RunStarts();

    // Works on scaled time, so a time scale of 0 adds nothing. From an empty accumulator a 1 s
    // frame adds about 0.333 s, which makes 16 steps of 0.02 s and carries the rest over.
    m_fixedAccumulator += std::min<double>(clock.deltaTime, MAX_FRAME_FOR_PHYSICS);
    const double step = clock.fixedDeltaTime;
    // Tolerance: 0.02 s frames must give exactly one step each despite rounding.
    while (step > 0 && m_fixedAccumulator + 1e-9 >= step) {
        m_fixedAccumulator -= step;
        clock.fixedTime += step;
        clock.inFixed = true;
        RunHook(IDX_FIXED);
        for (Subsystem* s : m_subsystems) s->OnFixedStep(static_cast<float>(step));
        // The step's delivery point.
        m_context->DeliverQueued();
        // Cleared only after the deliveries, so their handlers still run with inFixed set.
        clock.inFixed = false;
    }
    // The tolerance can let a step take slightly more than was there; the tiny negative rest is
    // dropped.
    if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;

    // Components that appeared during the fixed steps get their Start before this frame's Update.
    RunStarts();
    RunHook(IDX_UPDATE);
    RunCoroutines();
    RunHook(IDX_LATE);
    for (Subsystem* s : m_subsystems) s->OnRender();
    EndOfFrame();
}

void Runtime::AddSubsystem(Subsystem* s) {
    // Subsystems are called in the order added, and adding one twice has no effect.
    if (std::find(m_subsystems.begin(), m_subsystems.end(), s) == m_subsystems.end()) m_subsystems.push_back(s);
}
void Runtime::RemoveSubsystem(Subsystem* s) {
    m_subsystems.erase(std::remove(m_subsystems.begin(), m_subsystems.end(), s), m_subsystems.end());
}

void Runtime::SetApplicationPaused(bool paused) {
    if (m_context->app.paused == paused) return;
    m_context->app.paused = paused;
    if (m_pauseObserver) m_pauseObserver(paused);
    ++m_iterating[IDX_PAUSE];
    auto& v = m_hooks[IDX_PAUSE];
    // Unlike RunHook this does not ask for m_started, so an enabled component hears of the pause
    // even before its Start.
    for (size_t i = 0; i < v.size(); ++i)
        if (Component* c = v[i]; c && !c->m_destroying) c->OnApplicationPause(paused);
    --m_iterating[IDX_PAUSE];
    Compact(IDX_PAUSE);
}

void Runtime::SetApplicationFocused(bool focused) { m_context->app.focused = focused; }

// Sends OnApplicationQuit once; further calls do nothing until Clear resets m_quitSent. The
// quitting flag is set first, so handlers can already read it.
void Runtime::Quit() {
    if (m_quitSent) return;
    m_quitSent = true;
    m_context->app.quitting = true;
    ++m_iterating[IDX_QUIT];
    auto& v = m_hooks[IDX_QUIT];
    for (size_t i = 0; i < v.size(); ++i)
        if (Component* c = v[i]; c && !c->m_destroying) c->OnApplicationQuit();
    --m_iterating[IDX_QUIT];
    Compact(IDX_QUIT);
}

// ---------------------------------------------------------------- coroutines

CoroutineId Runtime::StartCoroutine(Component* owner, Coroutine&& routine) {
    if (!owner || !routine.handle()) return {};
    if (!owner->m_gameObject->activeInHierarchy() || owner->m_destroying) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive");
        return {};
    }
    auto run = std::make_unique<CoroutineRun>();
    run->id = m_nextCoroutineId++;
    run->root = std::move(routine);
    run->root.handle().promise().run = run.get();
    run->leaf = run->root.handle();
    CoroutineId id{run->id};
    // The run lives on the heap, so this pointer holds even if the first stage starts more
    // coroutines and m_coroutines reallocates.
    CoroutineRun* raw = run.get();
    m_coroutines.push_back({std::move(run), Ref<Component>(owner)});
    // The first stage runs right here, up to its first wait, before the caller gets the id.
    raw->leaf.resume();
    if (raw->root.handle().done()) {
        // A routine that finished at once is only marked; RunCoroutines removes it. An exception
        // from that first stage goes to the caller of StartCoroutine.
        raw->stopped = true;
        if (auto err = raw->root.handle().promise().error) std::rethrow_exception(err);
    }
    return id;
}

void Runtime::StopCoroutine(Component* owner, CoroutineId id) {
    for (auto& r : m_coroutines)
        if (r.run->id == id.value && r.owner.Get() == owner) r.run->stopped = true;
}

// Only marks the runs, because the call may come from inside one of these coroutines, whose frame
// must not be destroyed while it executes. Such a routine goes on to its next suspension and is
// not resumed again.
void Runtime::StopCoroutines(Component* owner) {
    for (auto& r : m_coroutines)
        if (r.owner.Get() == owner) r.run->stopped = true;
}

int Runtime::RunningCoroutineCount() const {
    int n = 0;
    for (auto& r : m_coroutines) n += !r.run->stopped;
    return n;
}

void Runtime::RunCoroutines() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // Only runs that existed before this phase; new ones have just run their first stage.
    const size_t count = m_coroutines.size();
    for (size_t i = 0; i < count; ++i) {
        CoroutineRun* run = m_coroutines[i].run.get();
        Component* owner = m_coroutines[i].owner.Get();
        if (run->stopped) continue;
        if (!owner || owner->m_destroying) {
            run->stopped = true;
            continue;
        }
        bool ready = false;
        switch (run->wait) {
        case WaitKind::None: ready = true; break;
        case WaitKind::Frame: ready = frame > run->frame; break;
        // The frame check holds back even a wait of zero seconds until the next frame; the small
        // tolerance absorbs rounding in the summed clock.
        case WaitKind::Seconds: ready = frame > run->frame && now + 1e-7 >= run->until; break;
        case WaitKind::Until: ready = frame > run->frame && run->predicate && run->predicate(); break;
        }
        if (!ready) continue;
        // The old wait is cleared before resuming, since the resumed code may record its next one
        // in the same fields.
        run->wait = WaitKind::None;
        run->predicate = nullptr;
        run->leaf.resume();
        // The vector may have grown during resume; re-read the run through its stable pointer.
        if (run->root.handle().done()) {
            // Marked before the rethrow: the exception skips the cleanup below, and the finished
            // coroutine must not be resumed in a later frame.
            run->stopped = true;
            if (auto err = run->root.handle().promise().error) std::rethrow_exception(err);
        }
    }
    m_coroutines.erase(std::remove_if(m_coroutines.begin(), m_coroutines.end(),
                                      [](const Run& r) { return r.run->stopped; }),
                       m_coroutines.end());
}

} // namespace engine
