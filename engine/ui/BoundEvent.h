#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class GameObject;

/// An event whose handlers are bound in content: each call names a target in the same document
/// and a method registered for the target's type (TypeBuilder::Method), e.g.
///   "m_onClick": [{"target": {"ref": "screen"}, "method": "OnContinuePressed"}]
/// A target that names an object (not a component) binds to the first of its components whose
/// type has the method; the object's own "SetActive" takes {"arg": true|false}. Code may add
/// listeners too. Invoke runs the bound calls in content order, then the code listeners in the
/// order added; calls whose target has been destroyed are skipped. Handlers added or removed
/// during an Invoke take effect from the next one.
class BoundEvent {
public:
    struct Call {
        Ref<Component> component; // set for component methods
        Ref<GameObject> object;   // set for GameObject.SetActive
        std::string method;
        bool boolArg = false;
    };

    void Invoke() const;

    /// Returns an id for RemoveListener.
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t listenerCount() const { return m_listeners.size(); }

    /// Binds a component's registered method as content does; false when the component's type
    /// has no method of that name.
    bool AddCall(Component* target, const std::string& method);
    const std::vector<Call>& calls() const { return m_calls; }

private:
    friend struct FieldCodec<BoundEvent>;
    std::vector<Call> m_calls;
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> m_listeners;
    int m_nextId = 1;
};

/// Content form: an array of calls {"target": {"ref": id}, "method": name[, "arg": bool]},
/// a single call object, or null for none. An unknown target, a method the target's type does
/// not register, or a wrong "arg" is an error naming the file and the call's path.
template <>
struct FieldCodec<BoundEvent> {
    static void Read(const nlohmann::json& j, BoundEvent& out, LoadContext& ctx, const std::string& path);
    static void Remap(BoundEvent& v, const Remapper& r);
};

} // namespace engine
