#pragma once
// Internal to engine/physics: the records behind PhysicsWorld and their Bullet objects, shared by
// the world's sources. Never include this from a header outside the folder; Bullet stops here.
//
// Two Bullet worlds share the shapes. The dynamics world simulates bodies against solid colliders;
// the query world holds one object per enabled collider (triggers and body colliders included), so
// that every query hit names exactly one collider and its layer can be tested in the broadphase.
// The query world never builds pairs (null pair cache): it only answers aabb and ray tests.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
constexpr uint32_t kMaxSlots = kIndexMask - 1;
constexpr float kMinScale = 1e-4f;

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) {
    return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z())};
}
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

inline bool finite(float f) { return std::isfinite(f); }
inline bool finite(glm::vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
inline bool finite(glm::quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

// Normalises a rotation; a zero or broken quaternion cannot be repaired.
inline bool normalised(glm::quat& q) {
    if (!finite(q)) return false;
    float len = glm::length(q);
    if (len < 1e-6f) return false;
    q /= len;
    return true;
}

enum class ShapeKind { Box, Sphere, Capsule, HeightField, TriangleMesh };

// Data Bullet reads through pointers; it must live as long as the shape.
struct TerrainData {
    std::vector<float> heights;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

struct ColliderRec {
    uint32_t generation = 1;
    bool alive = false;
    ShapeKind kind = ShapeKind::Box;
    float cellSize = 1.0f;  // height fields scale their unit grid by this
    // Destroyed bottom-up: objects, then the shape, then the data it reads.
    std::unique_ptr<TerrainData> terrain;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> query;  // in the query world while enabled
    std::unique_ptr<btCollisionObject> solid;  // in the dynamics world: free, enabled, not a trigger
    glm::vec3 offset{0.0f};                    // centre plus the shape's own centre, object-local, unscaled
    Pose pose;
    glm::vec3 scale{1.0f};
    btVector3 appliedScaling{1, 1, 1};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    uint64_t userData = 0;
    uint32_t body = 0;  // owning body's slot + 1, or 0
    bool inQueryWorld = false;
};

struct BodyRec {
    uint32_t generation = 1;
    bool alive = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // stands in while no solid collider is attached
    std::unique_ptr<btRigidBody> rb;
    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    std::vector<uint32_t> colliders;  // slot indices
};

template <class Rec>
struct SlotPool {
    std::vector<Rec> recs;
    std::vector<uint32_t> freeSlots;

    // Returns the slot or kMaxSlots + 1 when full.
    uint32_t allocate() {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (recs.size() >= kMaxSlots) return kMaxSlots + 1;
            index = static_cast<uint32_t>(recs.size());
            recs.emplace_back();
        }
        recs[index].alive = true;
        return index;
    }
    void release(uint32_t index) {
        uint32_t gen = recs[index].generation;
        recs[index] = Rec{};
        recs[index].generation = gen >= kMaxGeneration ? 1 : gen + 1;
        freeSlots.push_back(index);
    }
    uint32_t idOf(uint32_t index) const { return (recs[index].generation << kIndexBits) | (index + 1); }
    // Slot of a live id, or -1.
    int64_t find(uint32_t value) const {
        uint32_t slot = value & kIndexMask;
        if (slot == 0 || slot > recs.size()) return -1;
        const Rec& r = recs[slot - 1];
        if (!r.alive || r.generation != (value >> kIndexBits)) return -1;
        return slot - 1;
    }
};

inline btVector3 absScale(glm::vec3 s) {
    return {std::max(std::fabs(s.x), kMinScale), std::max(std::fabs(s.y), kMinScale),
            std::max(std::fabs(s.z), kMinScale)};
}

// Bullet scaling for a shape kind, following what an editor user expects of each primitive.
inline btVector3 shapeScaling(const ColliderRec& c) {
    btVector3 s = absScale(c.scale);
    switch (c.kind) {
        case ShapeKind::Sphere: {
            btScalar m = std::max({s.x(), s.y(), s.z()});
            return {m, m, m};
        }
        case ShapeKind::Capsule: {
            btScalar r = std::max(s.x(), s.z());
            return {r, s.y(), r};
        }
        case ShapeKind::HeightField: return {s.x() * c.cellSize, s.y(), s.z() * c.cellSize};
        default: return s;
    }
}

// Transform of the shape relative to the collider's body (or the world, for a free collider).
inline btTransform shapeLocal(const ColliderRec& c) {
    btTransform offset(btQuaternion::getIdentity(), toBt(c.offset * c.scale));
    return toBt(c.pose) * offset;
}

inline bool isTerrain(ShapeKind k) { return k == ShapeKind::HeightField || k == ShapeKind::TriangleMesh; }

struct RawRayHit {
    int slot;
    float fraction;
    glm::vec3 normal;  // world
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    static btDefaultCollisionConstructionInfo smallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    using ColliderRec = physics_detail::ColliderRec;
    using BodyRec = physics_detail::BodyRec;
    using RawRayHit = physics_detail::RawRayHit;

    PhysicsWorldDef def;
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms (4.4 MB,
    // every page written when the pool is made); past a pool's end it takes each one from the heap,
    // so small pools only move the rare crowded moment's manifolds there.
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    btNullPairCache nullPairs;
    btDbvtBroadphase queryBroadphase{&nullPairs};
    btCollisionDispatcher queryDispatcher{&config};
    btCollisionWorld queryWorld{&queryDispatcher, &queryBroadphase, &config};
    btSphereShape probeShape{1.0f};
    btCollisionObject probe;

    physics_detail::SlotPool<ColliderRec> colliders;
    physics_detail::SlotPool<BodyRec> bodies;
    size_t colliderCount = 0;
    size_t bodyCount = 0;
    // Renewed whenever a body may enter or leave the dynamics world; drawn from one count for all
    // worlds, so that an answer cached against another world never matches.
    uint64_t simulationVersion = nextSimulationVersion();
    static uint64_t nextSimulationVersion() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
    float accumulator = 0.0f;
    // Reused by queries so that the hot path allocates nothing once warm.
    std::vector<int> overlapScratch;
    std::vector<RawRayHit> rayScratch;
    std::vector<std::pair<const btDbvtNode*, btScalar>> rayStack;  // nodes still to visit, with entry distance
    PhysicsWorld::RayWork rayWork;
    // Colliders added to the query tree since the last step or query. Bullet's tree grows by one-at-a-time
    // insertion, which leaves it loose after a level loads thousands at once; queries then visit far
    // more nodes than they need. A rebuild from the top after such a bulk load keeps rays and
    // overlaps near the tree's depth; the few colliders switched on and off during play (attack
    // points) never add up to one.
    size_t queryInserts = 0;
    void tidyQueryTree() {
        if (queryInserts >= 64 && queryInserts * 4 >= colliderCount) queryBroadphase.optimize();
        queryInserts = 0;
    }

    explicit Impl(const PhysicsWorldDef& d);
    ~Impl();

    ColliderRec* collider(ColliderId id, const char* what) {
        int64_t slot = colliders.find(id.value);
        if (slot < 0) {
            Log::error(fmt::format("physics: {} on {} collider id {}", what, id.value == 0 ? "an empty" : "a stale",
                                   id.value));
            return nullptr;
        }
        return &colliders.recs[static_cast<size_t>(slot)];
    }
    const ColliderRec* collider(ColliderId id, const char* what) const {
        return const_cast<Impl*>(this)->collider(id, what);
    }
    BodyRec* body(BodyId id, const char* what) {
        int64_t slot = bodies.find(id.value);
        if (slot < 0) {
            Log::error(
                fmt::format("physics: {} on {} body id {}", what, id.value == 0 ? "an empty" : "a stale", id.value));
            return nullptr;
        }
        return &bodies.recs[static_cast<size_t>(slot)];
    }
    const BodyRec* body(BodyId id, const char* what) const { return const_cast<Impl*>(this)->body(id, what); }

    uint32_t slotOf(const ColliderRec& c) const { return static_cast<uint32_t>(&c - colliders.recs.data()); }
    uint32_t slotOf(const BodyRec& b) const { return static_cast<uint32_t>(&b - bodies.recs.data()); }

    BodyId bodyIdOf(const ColliderRec& c) const { return c.body ? BodyId{bodies.idOf(c.body - 1)} : BodyId{}; }

    btTransform worldTransform(const ColliderRec& c) const {
        btTransform local = physics_detail::shapeLocal(c);
        if (c.body) return bodies.recs[c.body - 1].rb->getWorldTransform() * local;
        return local;
    }

    void applyScaling(ColliderRec& c) {
        btVector3 s = physics_detail::shapeScaling(c);
        if (s == c.appliedScaling) return;  // a mesh rebuilds its tree on every change
        c.shape->setLocalScaling(s);
        c.appliedScaling = s;
    }

    // Puts the collider's query and solid objects where it is now.
    void placeCollider(ColliderRec& c) {
        btTransform t = worldTransform(c);
        if (c.inQueryWorld) {
            c.query->setWorldTransform(t);
            queryWorld.updateSingleAabb(c.query.get());
        } else {
            c.query->setWorldTransform(t);
        }
        if (c.solid) {
            c.solid->setWorldTransform(t);
            dynamics.updateSingleAabb(c.solid.get());
        }
    }

    // Makes the worlds hold what the collider's flags ask for.
    void syncMembership(ColliderRec& c);
    void wakeBodies();
    // Rebuilds the body's compound from its solid colliders and re-enters it into the dynamics world,
    // so that cached contact pairs never refer to the old shape.
    void rebuildBody(BodyRec& b);
    void applyMotionFlags(BodyRec& b);
    void applyGravity(BodyRec& b);
    void detach(ColliderRec& c);

    bool buildShape(ColliderRec& c, const ColliderShape& shape, const char* where);
    RayHit rayHit(int slot, float fraction, glm::vec3 normal, glm::vec3 origin, glm::vec3 dir, float length) const;
    // Tests one collider against a ray (`dir` of unit length); the hit's fraction is of `length`.
    bool rayTestCollider(int slot, const btVector3& from, const btVector3& dir, btScalar length, RawRayHit& hit);
    void closestAlongRay(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask,
                         bool includeTriggers, RawRayHit& best);
};

}  // namespace engine
