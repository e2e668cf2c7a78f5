/*
 * Stores each object's pose relative to its parent and works out world values on request by
 * recursing up the parent chain; no world value is cached. World setters convert into the parent's
 * space and go through the local setters, which stamp the transform from one shared counter.
 * version() takes the highest stamp along the chain. SetParent and SetSiblingIndex keep m_parent
 * and the parent's m_children in step, since the sibling code expects to find a parented transform
 * in its parent's list.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Shared by all transforms, so a new stamp is higher than every older one. With the child at 7 and
// its parent at 5, moving the parent stamps it 8 and the child's version() rises to 8; separate
// counters would give the parent 6 and hide the move.
uint64_t s_versionClock = 1;

constexpr float DEG = 0.017453292519943295f;

glm::quat EulerToQuat(const glm::vec3& d) {
    // Z first, then X, then Y.
    glm::quat qx = glm::angleAxis(d.x * DEG, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * DEG, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * DEG, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float Wrap360(float a) {
    // -30 becomes 330. The last test catches a tiny negative angle, where adding 360 rounds to
    // exactly 360.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    glm::vec3 r = q * glm::vec3(1, 0, 0);
    glm::vec3 u = q * glm::vec3(0, 1, 0);
    float x, y, z;
    // Within about a quarter of a degree of straight up or down, yaw and roll turn about the same
    // axis, so roll is set to 0 and yaw takes the whole turn.
    if (std::fabs(f.y) > 0.99999f) {
        x = f.y < 0 ? 90.0f : -90.0f;
        z = 0.0f;
        y = std::atan2(-r.z, r.x) / DEG;
    } else {
        // For the Y * X * Z order, f is (sin y cos x, -sin x, cos y cos x), while r.y and u.y are
        // sin z and cos z times cos x. The clamp keeps a rounding error from leaving asin's
        // domain.
        x = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) / DEG;
        y = std::atan2(f.x, f.z) / DEG;
        z = std::atan2(r.y, u.y) / DEG;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}
} // namespace

void Transform::SetLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    m_localVersion = ++s_versionClock;
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalised because rounding in repeated products, as from Rotate, would otherwise build up
    // into a scaling.
    m_localRotation = glm::normalize(q);
    m_localVersion = ++s_versionClock;
}
void Transform::SetLocalScale(const glm::vec3& s) {
    m_localScale = s;
    m_localVersion = ++s_versionClock;
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(m_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

glm::vec3 Transform::position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }
glm::quat Transform::rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
glm::vec3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }
void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }
void Transform::SetRotation(const glm::quat& q) {
    // Solves parent rotation * local = q for the local rotation.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}
// A general matrix inverse, so every scale on the chain must be non-zero; InverseTransformPoint
// handles a zero scale itself.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // Scale, then rotate, then move. With scale 2, no rotation and position (1, 0, 0), the point
    // (1, 0, 0) lands on (3, 0, 0) in the parent.
    glm::vec3 local = m_localRotation * (m_localScale * p) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(local) : local;
}
namespace {
/// One level of the way from a parent's space into a child's.
glm::vec3 IntoChild(const glm::vec3& inParent, const glm::quat& inverseRotation, const glm::vec3& position,
                    const glm::vec3& scale) {
    // Undoes TransformPoint's steps in reverse order: move, rotate, scale. An axis with scale 0
    // has lost its coordinate, so 0 is returned for it instead of an infinity.
    glm::vec3 v = inverseRotation * (inParent - position);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, scale.x), safeDiv(v.y, scale.y), safeDiv(v.z, scale.z)};
}
} // namespace

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    glm::vec3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
    return IntoChild(inParent, glm::inverse(m_localRotation), m_localPosition, m_localScale);
}

Transform::PointsToLocal::PointsToLocal(const Transform& t) {
    for (const Transform* level = &t; level; level = level->parent())
        m_levels.push_back({glm::inverse(level->m_localRotation), level->m_localPosition, level->m_localScale});
    // Collected from this transform upwards, but a world point has to enter the root's space first
    // and work down.
    std::reverse(m_levels.begin(), m_levels.end());
}

glm::vec3 Transform::PointsToLocal::operator()(const glm::vec3& p) const {
    glm::vec3 q = p;
    for (const Level& l : m_levels) q = IntoChild(q, l.inverseRotation, l.position, l.scale);
    return q;
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    glm::vec3 local = m_localRotation * (m_localScale * v);
    return m_parent ? m_parent->TransformVector(local) : local;
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    glm::vec3 inParent = m_parent ? m_parent->InverseTransformVector(v) : v;
    glm::vec3 r = glm::inverse(m_localRotation) * inParent;
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(r.x, m_localScale.x), safeDiv(r.y, m_localScale.y), safeDiv(r.z, m_localScale.z)};
}

void Transform::Translate(const glm::vec3& delta, bool relativeToSelf) {
    // The delta is turned but not scaled, so its length is in world units. For an object turned 90
    // degrees about Y, (0, 0, 2) moves it by (2, 0, 0).
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf) {
    glm::quat q = EulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeToSelf)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}
void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 f = worldPoint - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(worldUp, f);
    // Looking along worldUp leaves no sideways axis. With the default up and a target straight
    // above, this gives r = (0, 0, 1) and then u = (1, 0, 0).
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: the local axes in world space
    SetRotation(glm::quat_cast(m));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return; // would make a cycle
    // Taken while the old parent is still linked; after the switch these would return values under
    // the new one.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    // Has to be read before m_parent changes, so that OnParentChanged receives the state under the
    // old parent.
    bool wasActive = gameObject()->activeInHierarchy();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    gameObject()->OnParentChanged(wasActive);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // World scale 4 under a parent of scale 2 becomes local 2. A zero parent scale cannot be
        // divided out, so that axis takes the world value as its local one.
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Without worldPositionStays no setter has run, yet the world pose may differ, so the stamp is
    // needed here.
    m_localVersion = ++s_versionClock;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return gameObject()->RootSiblingIndex();
    auto& sib = m_parent->m_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& sib = m_parent->m_children;
    // Removed before clamping, so the index counts the list without this child: moving A to 2 in
    // A, B, C gives B, C, A, and 9 is clamped to 2.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    m_localVersion = ++s_versionClock;
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

Transform* Transform::Find(const std::string& childName) const {
    // Direct children only, and the first match wins when names repeat.
    for (Transform* c : m_children)
        if (c->gameObject()->name() == childName) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

uint64_t Transform::version() const {
    uint64_t v = m_localVersion;
    for (const Transform* t = m_parent; t; t = t->m_parent) v = std::max(v, t->m_localVersion);
    return v;
}

} // namespace engine
