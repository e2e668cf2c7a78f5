#pragma once
#include "core/BaseBehaviour.h"
#include "core/utils/TypeName.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/RunContext.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"

namespace VTCore::Utils {

/// Single-instance component. T derives from MonoSingleton<T> and is reached through
/// T::Instance(). A derived Awake must call MonoSingleton<T>::Awake() first.
///
/// Per type there is one stored instance (weak: a destroyed instance reads as absent), an
/// initialised flag and a quitting flag. Init and the survive-scene-loads marking happen once
/// per type for the whole run, even if the first instance is destroyed later. They are the
/// current run's (engine::RunContext): a new run starts with none.
template <class T>
class MonoSingleton : public BaseBehaviour {
public:
    static T* Instance() {
        State& s = S();
        if (T* live = s.instance.Get(); IsLive(live)) return live;
        if (s.quitting || engine::Application::isQuitting()) return nullptr;
        T* found = nullptr;
        for (T* candidate : engine::FindObjectsOfType<T>())
            if (IsLive(candidate)) {
                found = candidate;
                break;
            }
        if (found) {
            S().instance = found;
        } else {
            engine::GameObject* go = engine::GameObject::Create(FullTypeName<T>());
            go->isTemporary = true;
            // Its Awake stores it and runs the first-time step.
            found = go->AddComponent<T>();
            S().instance = found;
        }
        FirstTimeSetup();
        return S().instance.Get();
    }

    /// Whether a live instance is stored, without creating one.
    static bool HasInstance() { return IsLive(S().instance.Get()); }
    /// The live instance, or nullptr: for callers that only look. Never creates one (Instance
    /// would make a stray manager where none belongs, for example between levels).
    static T* Existing() {
        T* live = S().instance.Get();
        return IsLive(live) ? live : nullptr;
    }

    void Awake() override {
        T* live = S().instance.Get();
        if (live && live != static_cast<T*>(this) && IsLive(live)) {
            // A second instance removes itself (the component, not its object).
            engine::Destroy(this);
            return;
        }
        S().instance = static_cast<T*>(this);
        FirstTimeSetup();
    }

    void OnApplicationQuit() override { S().quitting = true; }

    /// Called once per type, the first time an instance is established.
    virtual void Init() {}

    /// Test support: forget every per-type flag, as a new run's context does.
    static void ResetForTests() { S() = State{}; }

protected:
    /// Types whose instance must not outlive its scene override this to return false. Such an
    /// instance is not marked to survive scene loads, and once its scene is being unloaded it
    /// counts as absent, so the next scene's instance takes over at once.
    virtual bool SurvivesSceneLoads() const { return true; }

private:
    static bool IsLive(T* inst) {
        if (!inst || inst->IsDestroying()) return false;
        const MonoSingleton* base = inst;
        if (base->SurvivesSceneLoads()) return true;
        engine::Scene* scene = inst->gameObject()->scene();
        return !scene || scene->isLoaded();
    }

    struct State {
        engine::Ref<T> instance;
        bool initialised = false;
        bool quitting = false;
    };
    static State& S() { return engine::RunContext::Current().Get<State>(); }

    static void FirstTimeSetup() {
        State& s = S();
        if (s.initialised) return;
        T* inst = s.instance.Get();
        if (!inst) return;
        s.initialised = true;
        if (static_cast<const MonoSingleton*>(inst)->SurvivesSceneLoads())
            engine::DontDestroyOnLoad(inst->gameObject());
        inst->Init();
    }
};

} // namespace VTCore::Utils
