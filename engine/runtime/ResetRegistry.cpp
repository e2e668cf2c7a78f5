#include "engine/runtime/ResetRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Made on first use, so entries of files initialised before this one still find it.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void ResetRegistry::Add(void (*reset)()) {
    auto& r = Resets();
    if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

void ResetRegistry::ResetAll() {
    // A reset may make a single instance register itself (it never should, but the list must
    // not be walked while it grows).
    const std::vector<void (*)()> resets = Resets();
    for (auto reset : resets) reset();
}

} // namespace engine
