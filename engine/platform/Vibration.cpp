#include "engine/platform/Vibration.h"

#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser may refuse (no tap on the page yet, or a permissions policy): the call then
// returns false or throws, and the pulse is simply not felt.
// (Loose comparisons: the formatter would split JavaScript's strict ones.)
EM_JS(int, haul_vibration_available, (),
      { return typeof navigator != 'undefined' && typeof navigator.vibrate == 'function' ? 1 : 0; });
EM_JS(int, haul_vibration_play, (const int* pattern, int count), {
    const steps = [];
    for (let i = 0; i < count; i++) steps.push(HEAP32[(pattern >> 2) + i]);
    try {
        return navigator.vibrate(steps) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

namespace engine {

bool Vibration::Available() {
#ifdef __EMSCRIPTEN__
    return haul_vibration_available() != 0;
#else
    return false;
#endif
}

bool Vibration::Play(const std::vector<int>& pattern) {
    if (pattern.empty() || !Available()) return false;
#ifdef __EMSCRIPTEN__
    std::vector<int> steps;
    for (int ms : pattern) steps.push_back(ms < 0 ? 0 : ms);
    return haul_vibration_play(steps.data(), static_cast<int>(steps.size())) != 0;
#else
    return false;
#endif
}

} // namespace engine
