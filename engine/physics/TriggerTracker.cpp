#include "engine/physics/TriggerTracker.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {
uint64_t KeyOf(const Collider* c) {
    Handle h = c->GetHandle();
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

void SendTo(GameObject* go, Collider* other, bool enter) {
    // A snapshot: a hook may add components to the object.
    std::vector<Component*> targets;
    targets.reserve(go->components().size());
    for (auto& c : go->components()) targets.push_back(c.get());
    for (Component* c : targets) {
        if (c->IsDestroying()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}
} // namespace

TriggerTracker::Pair TriggerTracker::MakePair(Collider* x, Collider* y) {
    Pair p;
    uint64_t kx = KeyOf(x), ky = KeyOf(y);
    if (kx < ky) {
        p = {kx, ky, x, y};
    } else {
        p = {ky, kx, y, x};
    }
    return p;
}

bool TriggerTracker::Contains(const Pair& p) const { return std::binary_search(m_pairs.begin(), m_pairs.end(), p); }

bool TriggerTracker::Overlapping(const Collider* a, const Collider* b) const {
    return Contains(MakePair(const_cast<Collider*>(a), const_cast<Collider*>(b)));
}

void TriggerTracker::Deliver(Collider* self, Collider* other, bool enter) {
    GameObject* go = self->gameObject();
    if (!go) return;
    SendTo(go, other, enter);
    Rigidbody* rb = self->attachedRigidbody();
    if (rb && rb->gameObject() != go) SendTo(rb->gameObject(), other, enter);
}

void TriggerTracker::Send(const Pair& p, bool enter) {
    Deliver(p.a, p.b, enter);
    // The first side's hook may have ended the overlap (and sent its Exit already).
    if (enter && !Contains(p)) return;
    Deliver(p.b, p.a, enter);
}

void TriggerTracker::Update(const std::vector<std::pair<Collider*, Collider*>>& current) {
    // Built in the storage of the set before last: the set changes little from step to step.
    std::vector<Pair>& now = m_spare;
    now.clear();
    for (auto& [x, y] : current)
        if (x && y && x != y) now.push_back(MakePair(x, y));
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<Pair> exits, enters;
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(), std::back_inserter(enters));
    m_pairs.swap(now);

    // Hooks may disable colliders (Remove ends their pairs at once); an Enter whose pair is
    // gone by then is not sent, so every Enter is followed by exactly one Exit.
    for (const Pair& p : exits) Send(p, false);
    for (const Pair& p : enters)
        if (Contains(p)) Send(p, true);
}

void TriggerTracker::Remove(Collider* c, bool notify) {
    std::vector<Pair> ended;
    auto it = std::remove_if(m_pairs.begin(), m_pairs.end(), [&](const Pair& p) {
        if (p.a != c && p.b != c) return false;
        ended.push_back(p);
        return true;
    });
    m_pairs.erase(it, m_pairs.end());
    if (notify)
        for (const Pair& p : ended) Send(p, false);
}

} // namespace engine::detail
