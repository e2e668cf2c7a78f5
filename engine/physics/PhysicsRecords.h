#pragma once
// Internal to engine/physics: the physics world's book-keeping for each component. Holds the
// simulation objects by pointer only, so this header needs no physics-library headers.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Collider;
class Rigidbody;

namespace detail {

struct Pose {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyRecord;
struct ColliderRecord;

/// What a simulation object stands for; its user pointer points here.
struct ObjectTag {
    BodyRecord* body = nullptr;         // set for a dynamic body's compound object
    ColliderRecord* collider = nullptr; // set for a collider's own object
};

/// A collider's built shape; implementations own the shape and any triangle storage.
struct ShapeHolder {
    virtual ~ShapeHolder() = default;
    btCollisionShape* shape = nullptr;
    float volume = 0.0f;          // world volume, for spreading a body's mass over its colliders
    float inscribedRadius = 0.0f; // largest sphere inside, for continuous collision detection
    glm::vec3 offset{0.0f};       // shape origin in the collider object's frame (scaled center)
};

/// How a collider takes part in the simulation.
enum class ColliderRole {
    None,      // not built yet
    Static,    // own object, no rigid body
    Kinematic, // own object moving with a kinematic body
    Follower,  // own object (trigger) moving with a dynamic body
    Child,     // part of a dynamic body's compound shape
};

struct ColliderRecord {
    ColliderRecord();
    ~ColliderRecord();

    Collider* collider = nullptr;
    BodyRecord* home = nullptr; // the rigid body it belongs to, null for static colliders
    ColliderRole role = ColliderRole::None;
    int childIndex = -1;
    bool dirty = true;    // shape, trigger flag or home must be rebuilt
    bool trigger = false; // as built
    int layer = 0;        // as built
    std::unique_ptr<ShapeHolder> shape;
    std::unique_ptr<btRigidBody> object; // own simulation object (not for Child)
    ObjectTag tag;
    glm::vec3 builtScale{1.0f};
    uint64_t seenVersion = 0; // transform version when the pose was last read
    // Own objects that move: pose at the end of the last step, this step's target, velocity.
    Pose last;
    Pose target;
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    bool moving = false;
    bool promoted = false; // a static object that moved and now moves as a kinematic one
    Pose relative;         // Child / Follower: pose in the body's object frame (center included)
};

struct BodyRecord {
    BodyRecord();
    ~BodyRecord();

    Rigidbody* rb = nullptr;
    // What the broadphase filter reads of a body sits next to its tag: the filter runs for every
    // overlapping pair in every sub-step, and a trip to the component for each costs a cache miss.
    ObjectTag tag;
    uint32_t layerBits = 0;            // layers of the solid children
    uint32_t collideMask = 0;          // layers they collide with
    bool detectCollisions = true;      // the component's, kept in step by BulletScene
    std::unique_ptr<btRigidBody> body; // the dynamic simulation body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    bool dirty = true;
    bool inWorld = false;
    bool builtKinematic = false;
    std::vector<ColliderRecord*> children;  // compound children by child index (null: removed)
    std::vector<ColliderRecord*> followers; // trigger colliders riding on the dynamic body
    Pose principal;                         // centre-of-mass frame in the object's frame
    uint64_t writtenVersion = 0;            // transform version after the last write-back
    // Kinematic tracking: the body object's pose at the last step and the velocity it moved with.
    Pose lastPose;
    bool hasLastPose = false;
    glm::vec3 kinematicVelocity{0.0f};
    glm::vec3 kinematicAngularVelocity{0.0f};
    bool hasMoveTarget = false;
    Pose moveTarget;
    // Continuous force and torque for the next step (world, at the centre of mass).
    glm::vec3 force{0.0f};
    glm::vec3 torque{0.0f};
};

} // namespace detail
} // namespace engine
