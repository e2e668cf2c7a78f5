#include "engine/platform/Display.h"

#include <algorithm>

#include "engine/runtime/ResetRegistry.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

const ResetRegistry::Entry kReset{&Display::ResetSafeArea};
const ResetRegistry::Entry kResetDensity{&Display::ResetDensity};

// An inset this large would leave no screen to lay out in: a wrong reading, not a real notch.
constexpr float MAX_INSET_SHARE = 0.45f;

float Share(float v) { return v > 0.0f ? std::min(v, MAX_INSET_SHARE) : 0.0f; } // NaN fails v > 0

} // namespace

void Display::SetSafeAreaInsets(float left, float top, float right, float bottom) {
    s_left = Share(left);
    s_top = Share(top);
    s_right = Share(right);
    s_bottom = Share(bottom);
}

void Display::SetSafeAreaInsetsPixels(float left, float top, float right, float bottom) {
    const auto w = static_cast<float>(s_width), h = static_cast<float>(s_height);
    SetSafeAreaInsets(left / w, top / h, right / w, bottom / h);
}

Rect Display::safeArea() {
    const auto w = static_cast<float>(s_width), h = static_cast<float>(s_height);
    return Rect(s_left * w, s_bottom * h, (1.0f - s_left - s_right) * w, (1.0f - s_top - s_bottom) * h);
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

void Display::ResetSafeArea() { s_left = s_top = s_right = s_bottom = 0.0f; }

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
