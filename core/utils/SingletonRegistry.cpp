/*
 * Keeps one process-wide list of reset functions, each pointer held once, and calls them in the
 * order they were first added.
 */
#include "core/utils/SingletonRegistry.h"

#include <algorithm>
#include <vector>

namespace VTCore::Utils {
namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void SingletonRegistry::Add(void (*reset)()) {
    auto& r = Resets();
    if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

void SingletonRegistry::ResetAll() {
    for (auto reset : Resets()) reset();
}

} // namespace VTCore::Utils
