#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Collider;

namespace detail {

/// Keeps the set of overlapping (trigger, other) collider pairs from step to step and sends
/// OnTriggerEnter / OnTriggerExit for the differences. Colliders leave through Remove before
/// they are disabled or destroyed, so every pointer held here is live.
class TriggerTracker {
public:
    /// The overlaps measured in this step (any order, duplicates allowed). Sends Exit for pairs
    /// that ended, then Enter for new ones, in a fixed order (by the colliders' handles).
    void Update(const std::vector<std::pair<Collider*, Collider*>>& current);
    /// Ends every overlap of c at once (Exit to both sides when notify).
    void Remove(Collider* c, bool notify = true);
    /// Forgets everything without sending (world teardown).
    void Clear() { m_pairs.clear(); }

    bool Overlapping(const Collider* a, const Collider* b) const;
    size_t PairCount() const { return m_pairs.size(); }

    /// Sends the hook to the components of `self`'s object, and of its rigid body's object when
    /// that is another object. Destroyed components are skipped.
    static void Deliver(Collider* self, Collider* other, bool enter);

private:
    struct Pair {
        uint64_t ka = 0, kb = 0; // ka < kb: the colliders' handles
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
        bool operator==(const Pair& o) const { return ka == o.ka && kb == o.kb; }
    };
    static Pair MakePair(Collider* x, Collider* y);
    void Send(const Pair& p, bool enter);
    bool Contains(const Pair& p) const;

    std::vector<Pair> m_pairs; // sorted
    std::vector<Pair> m_spare; // the set before, its storage reused
};

} // namespace detail
} // namespace engine
