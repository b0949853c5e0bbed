#pragma once
// Ids, shapes, definitions and query results of the physics world. Free of Bullet, so that game
// code sees only these types and GLM.

#include <cstdint>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Slot index and generation packed in one word; 0 is none, a stale id is detected.
struct ColliderId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

struct BodyId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Mask bit of one layer (bit i = layer i); 0 for a layer outside 0..31.
constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }

struct Pose {
    glm::vec3 position{0.0f};  // metres
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BoxShape {
    glm::vec3 halfExtents{0.5f};  // metres
};

struct SphereShape {
    float radius = 0.5f;  // metres
};

// Upright along local Y.
struct CapsuleShape {
    float radius = 0.5f;  // metres
    float height = 2.0f;  // metres, end to end with both caps; at least 2 * radius
};

// Static terrain: a regular grid of heights in the XZ plane.
struct HeightFieldShape {
    int columns = 0;             // samples along X, at least 2
    int rows = 0;                // samples along Z, at least 2
    std::vector<float> heights;  // metres, rows * columns, row-major: heights[z * columns + x]
    float cellSize = 1.0f;       // metres between neighbouring samples
    glm::vec3 origin{0.0f};      // metres, local position of sample (0, 0) at height 0
};

// Static triangle soup (rocks, buildings); cannot belong to a body.
struct TriangleMeshShape {
    std::vector<glm::vec3> vertices;  // metres, local space
    std::vector<uint32_t> indices;    // three per triangle
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, HeightFieldShape, TriangleMeshShape>;

struct ColliderDef {
    ColliderShape shape = BoxShape{};
    glm::vec3 centre{0.0f};  // metres, offset of the shape in its object's local space
    bool isTrigger = false;  // found by queries, but nothing collides with it
    bool enabled = true;
    int layer = 0;          // 0..31
    uint64_t userData = 0;  // the caller's handle, returned with every hit
    BodyId body{};          // none: static, or moved by the caller with setColliderPose
    // Pose of the collider's object: in the world for a free collider, relative to the body for
    // an attached one.
    Pose pose{};
    glm::vec3 scale{1.0f};
};

struct BodyDef {
    float mass = 1.0f;         // kg, above 0
    bool isKinematic = false;  // moved by the caller, pushes dynamic bodies, ignores forces
    bool useGravity = true;
    float linearDamping = 0.0f;    // fraction of linear velocity lost per second, 0..1
    float angularDamping = 0.05f;  // fraction of angular velocity lost per second, 0..1
    Pose pose{};                   // world pose of the body's object
};

struct PhysicsWorldDef {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
    float fixedStep = 1.0f / 60.0f;         // seconds per simulation substep
    int maxSubsteps = 6;                    // per step() call; covers a 0.1 s frame at 60 Hz
};

// A collider found by an overlap query.
struct ColliderHit {
    ColliderId collider{};
    uint64_t userData = 0;
    BodyId body{};  // the body it is attached to, or none
};

struct RayHit {
    ColliderId collider{};
    uint64_t userData = 0;
    BodyId body{};           // the body the collider is attached to, or none
    glm::vec3 point{0.0f};   // metres, world
    glm::vec3 normal{0.0f};  // unit, world, facing back along the ray
    float distance = 0.0f;   // metres from the origin
};

}  // namespace engine
