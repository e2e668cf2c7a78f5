#include "engine/platform/Display.h"

#include <algorithm>

#include "engine/runtime/RunContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The insets as shares of the screen; a run starts without any.
struct Insets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
Insets& In() { return RunContext::Current().Get<Insets>(); }

// An inset this large would leave no screen to lay out in: a wrong reading, not a real notch.
constexpr float MAX_INSET_SHARE = 0.45f;

float Share(float v) { return v > 0.0f ? std::min(v, MAX_INSET_SHARE) : 0.0f; } // NaN fails v > 0

} // namespace

void Display::SetSafeAreaInsets(float left, float top, float right, float bottom) {
    Insets& in = In();
    in.left = Share(left);
    in.top = Share(top);
    in.right = Share(right);
    in.bottom = Share(bottom);
}

void Display::SetSafeAreaInsetsPixels(float left, float top, float right, float bottom) {
    const auto w = static_cast<float>(s_width), h = static_cast<float>(s_height);
    SetSafeAreaInsets(left / w, top / h, right / w, bottom / h);
}

Rect Display::safeArea() {
    const auto w = static_cast<float>(s_width), h = static_cast<float>(s_height);
    const Insets& in = In();
    return Rect(in.left * w, in.bottom * h, (1.0f - in.left - in.right) * w, (1.0f - in.top - in.bottom) * h);
}

void Display::SetDensity(float pixelsPerPoint, float density, int fullWidth) {
    s_pixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 0.0f; // NaN fails > 0
    s_density = density > 0.0f && density <= 1.0f ? density : 1.0f;
    s_fullWidth = fullWidth > 0 ? fullWidth : 0;
}

void Display::ResetDensity() {
    s_pixelsPerPoint = 0.0f;
    s_density = 1.0f;
    s_fullWidth = 0;
}

void Display::ResetSafeArea() { In() = Insets{}; }

} // namespace engine

#ifdef __EMSCRIPTEN__
/// Called by the page with env(safe-area-inset-*) and the canvas's size, all in CSS pixels,
/// on load and whenever the page's size changes.
extern "C" EMSCRIPTEN_KEEPALIVE void haul_set_safe_area(float left, float top, float right, float bottom,
                                                        float cssWidth, float cssHeight) {
    if (!(cssWidth > 0.0f) || !(cssHeight > 0.0f)) return;
    engine::Display::SetSafeAreaInsets(left / cssWidth, top / cssHeight, right / cssWidth, bottom / cssHeight);
}
#endif
