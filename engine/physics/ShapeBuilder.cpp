/*
 * Turns a collider and a world scale into a Bullet shape inside a holder that owns it. Build picks
 * a maker by the collider's concrete type, and each maker bakes the scale into the geometry, so
 * the shape needs no scaling of its own. Beside the shape, the holder carries a volume and an
 * inscribed radius, plus a scaled centre offset for boxes and spheres. Failures come back as
 * nullptr with a reason in the caller's string.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

namespace {
constexpr float PI = 3.14159265358979f;
// Bullet's default margin, lowered for small shapes so their rounded corners stay inside them.
constexpr float DEFAULT_MARGIN = 0.04f;
// Floor for box half extents, sphere radii and the sides of a mesh's bounding box, so a zero size
// or scale still gives a positive extent and volume.
constexpr float MIN_EXTENT = 1e-4f;

struct SimpleShape : ShapeHolder {
    std::unique_ptr<btCollisionShape> owned;
    ~SimpleShape() override = default;
};

// Bullet's index array keeps pointers into these vectors instead of copying them, so they must not
// be resized once the arrays exist and must live as long as the shape.
struct TriangleMeshShape : ShapeHolder {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    ~TriangleMeshShape() override {
        // The shape refers to the arrays, which refer to the vectors: free in that order.
        bvh.reset();
        arrays.reset();
    }
};

glm::vec3 Abs(const glm::vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<ShapeHolder> Box(const BoxCollider& c, const glm::vec3& scale) {
    // Abs makes mirrored scales harmless to the extents: size (2,1,0.1) at scale (1,-2,1) gives
    // half extents (1,1,0.05). The margin below then becomes 0.025 instead of 0.04.
    glm::vec3 half = glm::max(Abs(c.size() * scale) * 0.5f, glm::vec3(MIN_EXTENT));
    auto h = std::make_unique<SimpleShape>();
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(DEFAULT_MARGIN, smallest * 0.5f));
    // The raw pointer is taken before the move, which leaves the local pointer null.
    h->shape = box.get();
    h->owned = std::move(box);
    h->volume = 8.0f * half.x * half.y * half.z;
    h->inscribedRadius = smallest;
    // The scale keeps its sign here, so mirroring an axis moves the centre to the other side.
    h->offset = c.center() * scale;
    return h;
}

std::unique_ptr<ShapeHolder> Sphere(const SphereCollider& c, const glm::vec3& scale) {
    glm::vec3 a = Abs(scale);
    // The largest axis wins, matching SphereCollider::LocalBounds: radius 0.5 at scale (1,-3,2)
    // becomes 1.5.
    float r = std::max(std::fabs(c.radius()) * std::max({a.x, a.y, a.z}), MIN_EXTENT);
    auto h = std::make_unique<SimpleShape>();
    auto sphere = std::make_unique<btSphereShape>(r);
    h->shape = sphere.get();
    h->owned = std::move(sphere);
    h->volume = 4.0f / 3.0f * PI * r * r * r;
    h->inscribedRadius = r;
    h->offset = c.center() * scale;
    return h;
}

std::unique_ptr<ShapeHolder> Mesh(const MeshCollider& c, const glm::vec3& scale, bool convexOnly,
                                  std::string& problem) {
    const auto& mesh = c.sharedMesh();
    if (!mesh || mesh->vertices.empty()) {
        problem = "has no mesh";
        return nullptr;
    }
    // Starting from opposite infinities lets the first vertex set both corners. Scaling each
    // vertex before comparing keeps min and max in order under negative scales.
    glm::vec3 mn(INFINITY), mx(-INFINITY);
    for (const auto& v : mesh->vertices) {
        mn = glm::min(mn, v * scale);
        mx = glm::max(mx, v * scale);
    }
    // A flat 10 by 0 by 10 mesh gets a thickness of 1e-4, hence a volume of 0.01 and not zero.
    glm::vec3 ext = glm::max(mx - mn, glm::vec3(MIN_EXTENT));
    float volume = ext.x * ext.y * ext.z; // box estimate; only spreads mass between colliders

    // The hull path uses vertices only, so a mesh without triangles can still become a hull.
    if (convexOnly || c.convex()) {
        auto h = std::make_unique<SimpleShape>();
        auto hull = std::make_unique<btConvexHullShape>();
        for (const auto& v : mesh->vertices) {
            glm::vec3 s = v * scale;
            // Passing false puts off the bounds update for each point; the single recalcLocalAabb
            // after the loop does it once.
            hull->addPoint(btVector3(s.x, s.y, s.z), false);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        float smallest = std::min({ext.x, ext.y, ext.z}) * 0.5f;
        hull->setMargin(std::min(DEFAULT_MARGIN, smallest * 0.5f));
        h->shape = hull.get();
        h->owned = std::move(hull);
        h->volume = volume;
        h->inscribedRadius = smallest;
        return h;
    }

    const size_t vcount = mesh->vertices.size();
    auto h = std::make_unique<TriangleMeshShape>();
    h->vertices.reserve(vcount);
    for (const auto& v : mesh->vertices) {
        glm::vec3 s = v * scale;
        h->vertices.emplace_back(s.x, s.y, s.z);
    }
    // Integer division drops an incomplete last triangle: 7 indices give 2 triangles.
    const size_t tris = mesh->indices.size() / 3;
    h->indices.reserve(tris * 3);
    for (size_t t = 0; t < tris; ++t) {
        uint32_t i0 = mesh->indices[t * 3], i1 = mesh->indices[t * 3 + 1], i2 = mesh->indices[t * 3 + 2];
        // Bullet reads vertices through these indices without checking them, so one bad index
        // rejects the whole mesh.
        if (i0 >= vcount || i1 >= vcount || i2 >= vcount) {
            problem = "has a triangle index past the vertex count";
            return nullptr;
        }
        h->indices.push_back(static_cast<int>(i0));
        h->indices.push_back(static_cast<int>(i1));
        h->indices.push_back(static_cast<int>(i2));
    }
    if (h->indices.empty()) {
        problem = "has no triangles";
        return nullptr;
    }
    h->arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(h->indices.size() / 3), h->indices.data(),
                                                             static_cast<int>(3 * sizeof(int)),
                                                             static_cast<int>(h->vertices.size()), &h->vertices[0][0],
                                                             static_cast<int>(sizeof(btVector3)));
    // The flags ask for quantized bounds and for the tree to be built now, so the vectors and
    // arrays must already be complete.
    h->bvh = std::make_unique<btBvhTriangleMeshShape>(h->arrays.get(), true, true);
    h->shape = h->bvh.get();
    h->volume = volume;
    // A triangle surface encloses no solid interior, so no inner sphere is claimed.
    h->inscribedRadius = 0.0f;
    return h;
}
} // namespace

// Only meshes use convexOnly, since boxes and spheres are convex already; those two also leave the
// problem string untouched.
std::unique_ptr<ShapeHolder> ShapeBuilder::Build(const Collider& collider, const glm::vec3& worldScale, bool convexOnly,
                                                 std::string& problem) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) return Box(*box, worldScale);
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) return Sphere(*sphere, worldScale);
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) return Mesh(*mesh, worldScale, convexOnly, problem);
    problem = "is of a kind the physics world cannot build";
    return nullptr;
}

} // namespace engine::detail
