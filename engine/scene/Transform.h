#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace engine {

/// Position, rotation and scale of a GameObject relative to its parent. Y is up, +Z forward,
/// +X right; rotations compose as quaternions. World values are derived from the parent chain.
class Transform : public Component {
public:
    glm::vec3 localPosition() const { return m_localPosition; }
    glm::quat localRotation() const { return m_localRotation; }
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    /// Euler angles in degrees (applied Z, then X, then Y).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    /// World scale, ignoring shear from rotated non-uniform parents.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// InverseTransformPoint for many points (a generated mesh's vertices): each level's
    /// inverse rotation is taken once, with the same result point for point. Valid while the
    /// transform and its parents do not move.
    class PointsToLocal {
    public:
        explicit PointsToLocal(const Transform& t);
        glm::vec3 operator()(const glm::vec3& p) const;

    private:
        struct Level {
            glm::quat inverseRotation;
            glm::vec3 position, scale;
        };
        std::vector<Level> m_levels; // root first
    };
    /// Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, bool relativeToSelf = true);
    void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const { return m_parent; }
    Transform* root() const;
    /// Re-parents; with worldPositionStays the world pose is kept, else the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Find(const std::string& childName) const;
    bool IsChildOf(const Transform* other) const;

    /// Bumped on every change of this transform or any ancestor; lets caches (physics,
    /// rendering) skip unchanged objects.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class Runtime;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    uint64_t m_localVersion = 1;
};

} // namespace engine
