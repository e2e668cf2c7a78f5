/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World points go through the inverse of the camera's transform and the projection to the
 * viewport, then through pixelRect to the window. The way back runs in reverse, with
 * ViewportToCamera undoing the projection by hand. Matrices and rectangles are computed anew on
 * each call from the transform, the fields and the display size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Mathf.h"
#include "engine/platform/Display.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> v;
    return v;
}
} // namespace

Camera* Camera::main() {
    const auto& v = Enabled();
    for (Camera* c : v)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return v.empty() ? nullptr : v.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

// Serials rise with each construction and are not reused, which is what lets OnEnable restore
// creation order.
uint64_t Camera::NextSerial() {
    static uint64_t next = 1;
    return next++;
}

void Camera::OnEnable() {
    // Creation order, not enable order, so main() is stable when cameras toggle.
    auto& v = Enabled();
    // Goes before the first camera with a higher serial: enabling serial 2 into a list of 1 and 3
    // gives 1, 2, 3. With no higher serial it lands at the end.
    auto pos = std::find_if(v.begin(), v.end(), [this](Camera* c) { return c->m_serial > m_serial; });
    v.insert(pos, this);
}

void Camera::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Rect Camera::pixelRect() const {
    // Clamps the edges rather than the size, so a part off screen is cut away: x -0.25 with width
    // 1 on an 800-pixel-wide display spans 0 to 0.75, which is 600 pixels.
    float x0 = Mathf::Clamp01(m_rect.x), y0 = Mathf::Clamp01(m_rect.y);
    float x1 = Mathf::Clamp01(m_rect.x + m_rect.width), y1 = Mathf::Clamp01(m_rect.y + m_rect.height);
    float w = static_cast<float>(Display::width()), h = static_cast<float>(Display::height());
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
    // Near stays positive and far stays beyond it, since both projections divide by their
    // difference.
    float nearZ = std::max(m_nearClipPlane, 1e-4f);
    float farZ = std::max(m_farClipPlane, nearZ + 1e-3f);
    if (m_orthographic) {
        float h = m_orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    float fov = Mathf::Clamp(m_fieldOfView, 0.01f, 179.0f) * Mathf::DEG2RAD;
    return glm::perspectiveLH_NO(fov, aspect(), nearZ, farZ);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // A point on the camera plane has no projection; report the centre rather than infinities.
    float w = std::fabs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    // z is the camera-space distance, not the clip depth, so ViewportToWorldPoint can take the
    // result back.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

namespace {
/// Camera-space point at viewport (x, y) and forward distance z.
glm::vec3 ViewportToCamera(const Camera& c, const glm::vec3& v) {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (c.m_orthographic) {
        float h = c.m_orthographicSize, w = h * c.aspect();
        return {nx * w, ny * h, v.z};
    }
    // Must use the same clamped angle as projectionMatrix, or round trips no longer match. Half
    // the view height at distance z is z times t: at 60 degrees and z 10, about 5.77.
    float t = std::tan(Mathf::Clamp(c.m_fieldOfView, 0.01f, 179.0f) * Mathf::DEG2RAD * 0.5f);
    return {nx * v.z * t * c.aspect(), ny * v.z * t, v.z};
}
} // namespace

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(ViewportToCamera(*this, v), 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const glm::vec3& v) const {
    glm::vec3 nearPt = ViewportToWorldPoint({v.x, v.y, m_nearClipPlane});
    // Orthographic rays are parallel to the forward axis; perspective ones fan out from the camera
    // position.
    if (m_orthographic) return Ray(nearPt, transform()->forward());
    return Ray(nearPt, nearPt - transform()->position());
}

Ray Camera::ScreenPointToRay(const glm::vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

} // namespace engine
