#include "engine/platform/ScreenWake.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void ScreenWake::SetKeepAwake(bool on) {
    if (on == s_on) return;
    s_on = on;
#ifdef __EMSCRIPTEN__
    // The page owns the lock (it must let go when the tab is hidden and take it again on return).
    EM_ASM(
        {
            if (Module.haulKeepAwake) Module.haulKeepAwake($0 != 0);
        },
        on ? 1 : 0);
#endif
}

} // namespace engine
