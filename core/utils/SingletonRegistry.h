#pragma once
#include <functional>

namespace VTCore::Utils {

/// Every single-instance type that has been used in this process, with the reset that makes
/// it start again as at process start (its stored instance, initialised and quitting flags).
/// Types join on first use, so a new single-instance manager needs no list kept by hand.
class SingletonRegistry {
public:
    static void Add(void (*reset)());
    /// Forgets every used type's instance and flags: a new run in the same process (tests,
    /// tools that boot the game more than once).
    static void ResetAll();
};

} // namespace VTCore::Utils
