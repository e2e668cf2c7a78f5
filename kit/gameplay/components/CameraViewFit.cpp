/*
 * Widens the camera's vertical field of view on screens narrower than the reference aspect. Start
 * records the framed angle and LateUpdate recomputes from that record, so the widening does not
 * compound.
 */
#include "kit/gameplay/components/CameraViewFit.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace VTGameplay {

void CameraViewFit::Reflect(engine::TypeBuilder<CameraViewFit>& t) {
    t.Field("m_referenceAspect", &CameraViewFit::m_referenceAspect);
}

float CameraViewFit::FieldOfViewFor(float framed, float referenceAspect, float aspect) {
    if (!(aspect > 0.0f) || !(referenceAspect > 0.0f) || aspect >= referenceAspect) return framed;
    constexpr float DEG2RAD = 0.017453292f;
    // With framed 60 and reference 0.56 this is about 0.323; an aspect of 0.28 then gives about
    // 98.2 degrees.
    const float halfWidth = std::tan(framed * DEG2RAD * 0.5f) * referenceAspect; // at distance 1
    return 2.0f * std::atan(halfWidth / aspect) / DEG2RAD;
}

void CameraViewFit::Start() {
    if (auto* cam = GetComponent<engine::Camera>()) m_framedFieldOfView = cam->m_fieldOfView;
    Fit();
}

void CameraViewFit::LateUpdate() { Fit(); }

void CameraViewFit::Fit() {
    auto* cam = GetComponent<engine::Camera>();
    // Still -1 when Start found no camera.
    if (!cam || m_framedFieldOfView <= 0.0f) return;
    cam->m_rect = engine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    cam->m_fieldOfView = FieldOfViewFor(m_framedFieldOfView, m_referenceAspect, cam->aspect());
}

} // namespace VTGameplay
