#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMaskValue.h"

namespace engine {

template <class T>
class TypeBuilder;

/// A view into the scene. It looks along its transform's +Z with +Y up (left-handed, +X to
/// the right on screen) and draws into its viewport rectangle `m_rect` (normalised: x, y of
/// the lower-left corner, width, height; letterboxing sets it).
///
/// Coordinates: viewport points are 0..1 across the camera's own rectangle (0,0 lower left),
/// screen points are pixels of the whole window (0,0 lower left); in both, z is the distance
/// in front of the camera along its forward axis (negative behind it).
class Camera : public Component {
public:
    enum class ClearFlags { SOLID_COLOR, DEPTH_ONLY, NOTHING };

    float m_fieldOfView = 60.0f; // vertical, degrees
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    Color m_clearColor{0.192f, 0.302f, 0.475f, 1.0f};
    ClearFlags m_clearFlags = ClearFlags::SOLID_COLOR;
    Rect m_rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f; // half the view height in world units
    /// Cameras draw in increasing depth; later ones draw over earlier ones.
    float m_depth = 0.0f;
    LayerMaskValue m_cullingMask = Layers::ALL_LAYERS;

    /// The enabled camera tagged "MainCamera" (first created wins); when none carries the tag,
    /// the first enabled camera; null when there is no enabled camera.
    static Camera* main();
    /// Enabled cameras in creation order.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;

    /// m_rect clamped to the screen, in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the pixel rectangle.
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    /// Clip-space projection (OpenGL depth range -1..1) of camera space with +Z forward.
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport (x, y) and distance z in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// Ray from the near plane through the point, pointing away from the camera.
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    static void Reflect(TypeBuilder<Camera>& t);

private:
    uint64_t m_serial = NextSerial();
    static uint64_t NextSerial();
};

} // namespace engine
