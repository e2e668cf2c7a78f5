#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

// By value: the browser build keeps the frame function for the life of the page.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void RunMainLoop(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
    auto* kept = new std::function<bool()>(std::move(frame)); // for the life of the page
    emscripten_set_main_loop_arg(
        [](void* arg) {
            if (!(*static_cast<std::function<bool()>*>(arg))()) emscripten_cancel_main_loop();
        },
        kept, 0, 1);
#else
    while (frame()) {}
#endif
}

bool MainLoopPacedByHost() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void ReportRenderLevelToHost(float scale, bool lowQuality, float pixelsPerPoint) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (window.haul) {
                window.haul.renderScale = $0;
                window.haul.renderQuality = $1 ? 'low' : 'high';
                window.haul.pixelsPerPoint = $2;
            }
        },
        scale, lowQuality, pixelsPerPoint);
#else
    (void)scale;
    (void)lowQuality;
    (void)pixelsPerPoint;
#endif
}

} // namespace engine
