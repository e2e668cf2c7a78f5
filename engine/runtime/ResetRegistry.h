#pragma once

namespace engine {

/// Everything in static storage that one run of the game leaves behind: single instances (they
/// join on first use), event lists, hooks, input. ResetAll makes it all start again as at
/// process start; the app calls it at the end of its quit sequence and the tests before and
/// after each game they boot. A new manager or subsystem with static state joins here, once,
/// next to the state it resets, and both see it:
///
///     const engine::ResetRegistry::Entry kReset{&MyManager::ResetForTests};
class ResetRegistry {
public:
    /// Adds a reset (once: a second Add of the same function is ignored).
    static void Add(void (*reset)());
    /// Runs every reset, in the order they were added.
    static void ResetAll();

    /// Adds its reset when constructed: a namespace-scope object in the file that owns the state.
    struct Entry {
        explicit Entry(void (*reset)()) { Add(reset); }
    };
};

} // namespace engine
