/*
 * Runs handlers bound in content, and loads those bindings from JSON. Read checks each call
 * against the type registry and stores a weak reference plus a method name; Invoke looks the name
 * up again on the live target and calls it. AddCall makes the same kind of entry from code, while
 * AddListener keeps plain functions in a separate list that neither Read nor Remap touches.
 */
#include "engine/ui/BoundEvent.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Looks up by the dynamic type of the component, so a Component pointer finds the methods of its
// concrete class. typeOut is written even when the method is missing; a non-null result means the
// type was found too.
const MethodInfo* MethodOf(const Component* c, const std::string& method, const TypeInfo** typeOut = nullptr) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*c)));
    if (typeOut) *typeOut = info;
    return info ? info->FindMethod(method) : nullptr;
}
} // namespace

void BoundEvent::Invoke() const {
    // Copies: a handler may change this event (or destroy its owner) while it runs.
    std::vector<Call> calls = m_calls;
    std::vector<Listener> listeners = m_listeners;
    for (const Call& call : calls) {
        // This is the form Read stores for an object's own SetActive. A component method that
        // happens to have the same name carries a component handle and takes the general path
        // below.
        if (call.method == "SetActive" && !call.component.GetHandle()) {
            if (GameObject* go = call.object.Get(); go && !go->IsDestroying()) go->SetActive(call.boolArg);
            continue;
        }
        Component* target = call.component.Get();
        if (!target || target->IsDestroying()) continue;
        const TypeInfo* info = nullptr;
        const MethodInfo* m = MethodOf(target, call.method, &info);
        if (!m) {
            Debug::LogWarning("Bound method '" + call.method + "' is not registered on " + TypeNameOf(typeid(*target)));
            continue;
        }
        // self turns the Component pointer into the pointer that the registered invoker expects,
        // so both must come from the same TypeInfo.
        m->invoke(info->self(target));
    }
    for (const Listener& l : listeners)
        if (l.fn) l.fn();
}

// Ids count up from 1 and RemoveAllListeners does not reset them, so an old id does not match a
// listener added later.
int BoundEvent::AddListener(std::function<void()> fn) {
    int id = m_nextId++;
    m_listeners.push_back({id, std::move(fn)});
    return id;
}

void BoundEvent::RemoveListener(int id) {
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const Listener& l) { return l.id == id; }),
                      m_listeners.end());
}

bool BoundEvent::AddCall(Component* target, const std::string& method) {
    // The name is checked at binding time, so a misspelt method is refused here and not first
    // noticed as a warning in Invoke.
    if (!target || !MethodOf(target, method)) return false;
    Call c;
    c.component = Ref<Component>(target);
    c.method = method;
    m_calls.push_back(std::move(c));
    return true;
}

void FieldCodec<BoundEvent>::Read(const nlohmann::json& j, BoundEvent& out, LoadContext& ctx, const std::string& path) {
    // Calls gather in a local list and replace the old ones at the end, so a failure part-way
    // leaves the event's calls as they were.
    std::vector<BoundEvent::Call> calls;
    auto readCall = [&](const nlohmann::json& c, const std::string& at) {
        if (!c.is_object()) ctx.Fail(at, std::string("expected a call object, got ") + LoadContext::KindOf(c));
        // Unknown keys are checked before missing ones, so a misspelt "methd" is reported at that
        // key and not as a missing method.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
                ctx.Fail(LoadContext::Key(at, it.key()), "unknown key in a bound call (target, method, arg)");
        if (!c.contains("target")) ctx.Fail(at, "bound call without a \"target\"");
        if (!c.contains("method") || !c["method"].is_string())
            ctx.Fail(LoadContext::Key(at, "method"), "expected the method name as a string");
        std::string method = c["method"].get<std::string>();
        std::string targetPath = LoadContext::Key(at, "target");
        LoadContext::Target t = codec::RefTarget(c["target"], ctx, targetPath);
        BoundEvent::Call call;
        call.method = method;
        // On this path the entry keeps just the method name; neither the method nor "arg" is
        // checked against a target.
        if (!t.object) { // checking a document without building objects
            calls.push_back(call);
            return;
        }
        // With a target that names an object, SetActive means the object's own, even if one of its
        // components registers that name. To reach the component's method, the target must name
        // the component.
        if (method == "SetActive" && !t.component) {
            if (!c.contains("arg") || !c["arg"].is_boolean())
                ctx.Fail(LoadContext::Key(at, "arg"), "SetActive needs \"arg\": true or false");
            call.object = Ref<GameObject>(t.object);
            call.boolArg = c["arg"].get<bool>();
            calls.push_back(call);
            return;
        }
        if (c.contains("arg")) ctx.Fail(LoadContext::Key(at, "arg"), "method '" + method + "' takes no argument");
        Component* target = nullptr;
        // A target that names a component is not widened to its siblings: if that component lacks
        // the method, the call fails.
        if (t.component) {
            if (MethodOf(t.component, method)) target = t.component;
        } else {
            for (auto& comp : t.object->components())
                if (MethodOf(comp.get(), method)) {
                    target = comp.get();
                    break;
                }
        }
        if (!target) {
            std::string where = t.component ? TypeNameOf(typeid(*t.component)) : "object '" + t.object->name() + "'";
            ctx.Fail(LoadContext::Key(at, "method"), "no bindable method '" + method + "' on " + where);
        }
        call.component = Ref<Component>(target);
        calls.push_back(call);
    };
    if (j.is_null()) {
        // no calls
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) readCall(j[i], LoadContext::Index(path, i));
    } else {
        readCall(j, path);
    }
    out.m_calls = std::move(calls);
}

void FieldCodec<BoundEvent>::Remap(BoundEvent& v, const Remapper& r) {
    for (BoundEvent::Call& c : v.m_calls) {
        // References that no longer resolve are left as they are. The casts rely on Map returning
        // the same kind of object as it was given.
        if (Component* comp = c.component.Get()) c.component = Ref<Component>(static_cast<Component*>(r.Map(comp)));
        if (GameObject* go = c.object.Get()) c.object = Ref<GameObject>(static_cast<GameObject*>(r.Map(go)));
    }
}

} // namespace engine
