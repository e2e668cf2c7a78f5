/*
 * Shrinks the camera's viewport to a centred area of the reference aspect, using the display size
 * read once in Start.
 */
#include "kit/gameplay/components/CameraAutoFit.h"

#include "engine/platform/Display.h"
#include "engine/render/Camera.h"

namespace VTGameplay {

void CameraAutoFit::Start() {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) return;
    // Below 1 the display is narrower than the reference: at a = 0.8 the view keeps its full width
    // and takes height 0.8 from y = 0.1.
    float a = (static_cast<float>(engine::Display::width()) / static_cast<float>(engine::Display::height())) /
              REFERENCE_ASPECT;
    if (a < 1.0f)
        cam->m_rect = engine::Rect(0.0f, (1.0f - a) / 2.0f, 1.0f, a); // bars above and below
    else
        cam->m_rect = engine::Rect((1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f); // bars left and right
}

} // namespace VTGameplay
