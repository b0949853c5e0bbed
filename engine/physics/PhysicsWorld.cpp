/*
 * Keeps colliders and rigid bodies in slot pools addressed by generation-checked ids, simulates
 * the bodies in fixed steps and answers sphere overlaps and ray casts. A public call looks up its
 * record, rejects bad input with a log line, edits the record and then brings Bullet in line
 * through syncMembership, placeCollider or rebuildBody. After a step, the transforms of moving
 * bodies are copied to the query objects of their colliders, so queries see the new poses. Queries
 * gather candidates from the query broadphase and then test each shape exactly. They write to
 * scratch buffers and counters held by the world, so two queries on one world must not run at the
 * same time.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"

// Two Bullet worlds share the shapes. The dynamics world simulates bodies against solid colliders;
// the query world holds one object per enabled collider (triggers and body colliders included), so
// that every query hit names exactly one collider and its layer can be tested in the broadphase.
// The query world never builds pairs (null pair cache): it only answers aabb and ray tests.

namespace engine {
namespace {

// An id packs the slot number plus one into its low 20 bits and the generation into the upper 12.
// Slot 4 in generation 2 becomes (2 << 20) | 5 = 2097157.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
// Slots run from 0 to kMaxSlots - 1, so slot + 1 fits the mask and kMaxSlots + 1 stays free as the
// "pool is full" answer of allocate.
constexpr uint32_t kMaxSlots = kIndexMask - 1;
constexpr float kMaxRayLength = 10000.0f;  // metres; float precision is gone beyond this
constexpr float kMinProbeRadius = 1e-4f;   // a zero-radius overlap is a point test
// Floor for each scale axis: a scale of 0 would flatten a shape to nothing and leave Bullet with
// degenerate geometry.
constexpr float kMinScale = 1e-4f;
// Upper bound for the collision margin of boxes; buildShape picks a smaller one for thin boxes.
constexpr float kBoxMargin = 0.04f;

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
// Bullet's quaternion constructor takes x, y, z, w while glm's takes w first, hence the different
// argument orders in this pair of conversions.
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) {
    return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z())};
}
btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

bool finite(float f) { return std::isfinite(f); }
bool finite(glm::vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(glm::quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

// Normalises a rotation; a zero or broken quaternion cannot be repaired.
bool normalised(glm::quat& q) {
    if (!finite(q)) return false;
    float len = glm::length(q);
    // Dividing by a length this close to zero would blow rounding noise up into an arbitrary
    // rotation. On failure the caller's quaternion is left as it was.
    if (len < 1e-6f) return false;
    q /= len;
    return true;
}

// Set once by buildShape. It decides which concrete Bullet type `shape` may be cast to, so kind
// and shape must always be assigned together.
enum class ShapeKind { Box, Sphere, Capsule, HeightField, TriangleMesh };

// Data Bullet reads through pointers; it must live as long as the shape.
struct TerrainData {
    // Height fields fill only this array; triangle meshes use the three members below. The struct
    // sits on the heap, so the pointers Bullet holds stay valid when the owning record moves.
    std::vector<float> heights;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

// One collider, in or out of the two worlds. Records move when the pool grows, but Bullet keeps
// pointers only to the heap objects they own, so a move does not disturb it.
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
    glm::vec3 offset{0.0f};  // centre plus the shape's own centre, object-local, unscaled
    // Relative to the body while attached, in world space while free. detach and attachCollider
    // convert between the two.
    Pose pose;
    glm::vec3 scale{1.0f};
    // The scaling the shape currently has. A new Bullet shape starts at 1, which this default
    // matches, so applyScaling can tell whether there is work to do.
    btVector3 appliedScaling{1, 1, 1};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    uint64_t userData = 0;
    uint32_t body = 0;  // owning body's slot + 1, or 0
    // Tells whether `query` has a broadphase handle; updating its aabb or filter group is allowed
    // only while this is true.
    bool inQueryWorld = false;
};

// One rigid body with the shapes it may wear. The rigid body points at either `compound` or
// `empty`, and the compound in turn points at shapes owned by collider records.
struct BodyRec {
    uint32_t generation = 1;
    bool alive = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // stands in while no solid collider is attached
    std::unique_ptr<btRigidBody> rb;
    // Kept even while the body is kinematic and Bullet is told 0, so that switching back to
    // dynamic restores the real mass.
    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    // Lists every attached collider, including disabled ones and triggers; rebuildBody picks the
    // solid ones out of it.
    std::vector<uint32_t> colliders;  // slot indices
};

// Hands out stable indices and detects outdated ids. The vector never shrinks and freed slots are
// reused, so an index stays put for the life of its record, though a pointer to the record does
// not survive growth.
template <class Rec>
struct SlotPool {
    std::vector<Rec> recs;
    std::vector<uint32_t> freeSlots;

    // Returns the slot or kMaxSlots + 1 when full.
    uint32_t allocate() {
        uint32_t index;
        // The slot freed last is reused first. Its generation was already raised by release, so
        // ids of the former occupant no longer match.
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (recs.size() >= kMaxSlots) return kMaxSlots + 1;
            index = static_cast<uint32_t>(recs.size());
            // Growth may move every record, so references into `recs` taken before this call must
            // be fetched again.
            recs.emplace_back();
        }
        recs[index].alive = true;
        return index;
    }
    void release(uint32_t index) {
        // The generation has to outlive the wipe, or the slot's old ids would become valid again
        // at once.
        uint32_t gen = recs[index].generation;
        recs[index] = Rec{};
        // After 4095 the count goes back to 1, which skips 0 and keeps the value within the 12
        // bits idOf has for it.
        recs[index].generation = gen >= kMaxGeneration ? 1 : gen + 1;
        freeSlots.push_back(index);
    }
    // The slot is stored plus one, so no live id is ever 0 and an id of 0 can stand for "none".
    uint32_t idOf(uint32_t index) const { return (recs[index].generation << kIndexBits) | (index + 1); }
    // Slot of a live id, or -1.
    int64_t find(uint32_t value) const {
        uint32_t slot = value & kIndexMask;
        // Low bits of 0 mean an empty id, and the upper bound keeps an arbitrary number from
        // reading past the vector.
        if (slot == 0 || slot > recs.size()) return -1;
        const Rec& r = recs[slot - 1];
        // Both tests are needed: a freed slot fails on `alive`, a reused one on the generation.
        if (!r.alive || r.generation != (value >> kIndexBits)) return -1;
        return slot - 1;
    }
};

// A mirrored axis only matters as a size here, so the sign is dropped. A scale of (-2, 0, 1) gives
// (2, 0.0001, 1).
btVector3 absScale(glm::vec3 s) {
    return {std::max(std::fabs(s.x), kMinScale), std::max(std::fabs(s.y), kMinScale),
            std::max(std::fabs(s.z), kMinScale)};
}

// Bullet scaling for a shape kind, following what an editor user expects of each primitive.
btVector3 shapeScaling(const ColliderRec& c) {
    btVector3 s = absScale(c.scale);
    switch (c.kind) {
        // A sphere has to stay round, so the largest axis wins: scale (1, 3, 2) enlarges it by 3.
        case ShapeKind::Sphere: {
            btScalar m = std::max({s.x(), s.y(), s.z()});
            return {m, m, m};
        }
        // The capsule stands along its local y axis. y stretches the length between the caps,
        // while the larger of x and z sets the radius so that the cross-section stays circular.
        case ShapeKind::Capsule: {
            btScalar r = std::max(s.x(), s.z());
            return {r, s.y(), r};
        }
        // The grid was built with a spacing of 1, so cell size enters here: with 2 m cells and
        // scale (3, 1, 3) samples lie 6 m apart. Heights follow y alone.
        case ShapeKind::HeightField:
            return {s.x() * c.cellSize, s.y(), s.z() * c.cellSize};
        default:
            return s;
    }
}

// Transform of the shape relative to the collider's body (or the world, for a free collider).
btTransform shapeLocal(const ColliderRec& c) {
    // The signed scale is used on purpose here, unlike for the size: centre (1, 0, 0) under scale
    // (-2, 1, 1) lands at (-2, 0, 0).
    btTransform offset(btQuaternion::getIdentity(), toBt(c.offset * c.scale));
    // The offset is applied inside the collider's rotation, so an off-centre shape swings around
    // the collider's origin when it turns.
    return toBt(c.pose) * offset;
}

const char* kindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Box: return "box";
        case ShapeKind::Sphere: return "sphere";
        case ShapeKind::Capsule: return "capsule";
        case ShapeKind::HeightField: return "height field";
        case ShapeKind::TriangleMesh: return "triangle mesh";
    }
    return "?";
}

// These kinds cannot belong to a body, and queries hand them to Bullet's triangle code in place of
// the exact formulas used for primitives.
bool isTerrain(ShapeKind k) { return k == ShapeKind::HeightField || k == ShapeKind::TriangleMesh; }

// A hit in its smallest form, kept while searching and sorting; rayHit turns it into the public
// result. Slot -1 stands for no hit.
struct RawRayHit {
    int slot;
    float fraction;
    glm::vec3 normal;  // world
};

}  // namespace

// Member order matters: each world is built from the addresses of the configuration, dispatcher,
// broadphase and solver declared before it, and members are destroyed in reverse, so the worlds go
// before the parts they use.
struct PhysicsWorld::Impl {
    PhysicsWorldDef def;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    btNullPairCache nullPairs;
    btDbvtBroadphase queryBroadphase{&nullPairs};
    btCollisionDispatcher queryDispatcher{&config};
    btCollisionWorld queryWorld{&queryDispatcher, &queryBroadphase, &config};
    // A sphere that overlapSphere resizes and moves for each terrain test. It is never added to a
    // world, so no query can find it.
    btSphereShape probeShape{1.0f};
    btCollisionObject probe;

    SlotPool<ColliderRec> colliders;
    SlotPool<BodyRec> bodies;
    // Live records are counted apart because `recs.size()` also includes freed slots.
    size_t colliderCount = 0;
    size_t bodyCount = 0;
    // Renewed whenever a body may enter or leave the dynamics world; drawn from one count for all
    // worlds, so that an answer cached against another world never matches.
    uint64_t simulationVersion = nextSimulationVersion();
    // Counts up from 1, so 0 is never handed out. The atomic keeps values distinct when worlds are
    // used on different threads.
    static uint64_t nextSimulationVersion() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
    // Seconds passed to step() but not yet simulated.
    float accumulator = 0.0f;
    // Reused by queries so that the hot path allocates nothing once warm.
    std::vector<int> overlapScratch;
    std::vector<RawRayHit> rayScratch;
    std::vector<std::pair<const btDbvtNode*, btScalar>> rayStack;  // nodes still to visit, with entry distance
    // Running totals that only closestAlongRay adds to; nothing here sets them back.
    PhysicsWorld::RayWork rayWork;
    // Colliders added to the query tree since the last query. Bullet's tree grows by one-at-a-time
    // insertion, which leaves it loose after a level loads thousands at once; queries then visit far
    // more nodes than they need. A rebuild from the top after such a bulk load keeps rays and
    // overlaps near the tree's depth; the few colliders switched on and off during play (attack
    // points) never add up to one.
    size_t queryInserts = 0;
    // Runs before each query. 100 inserts among 400 colliders trigger a rebuild (100 * 4 >= 400),
    // while 64 among 300 do not (256 < 300). The count restarts either way, so only inserts since
    // the previous query are weighed.
    void tidyQueryTree() {
        if (queryInserts >= 64 && queryInserts * 4 >= colliderCount) queryBroadphase.optimize();
        queryInserts = 0;
    }

    explicit Impl(const PhysicsWorldDef& d) : def(d) {
        dynamics.setGravity(toBt(def.gravity));
        // Only active bodies move by themselves; free colliders are refreshed when the caller moves them.
        dynamics.setForceUpdateAllAabbs(false);
        queryWorld.setForceUpdateAllAabbs(false);
        // The query world never wants pairs, but Bullet's broadphase looks for them at every move
        // unless told to wait for a pair pass that this world never runs.
        queryBroadphase.m_deferedcollide = true;
        probe.setCollisionShape(&probeShape);
    }

    // The pools are declared after the worlds and so are destroyed first. Objects must leave the
    // worlds here, or the worlds would be torn down holding pointers to freed objects.
    ~Impl() {
        for (auto& b : bodies.recs)
            if (b.alive && b.rb->isInWorld()) dynamics.removeRigidBody(b.rb.get());
        for (auto& c : colliders.recs) {
            if (!c.alive) continue;
            if (c.inQueryWorld) queryWorld.removeCollisionObject(c.query.get());
            if (c.solid) dynamics.removeCollisionObject(c.solid.get());
        }
    }

    // Shared lookup for the public methods: a bad id gives null and a log line naming the calling
    // method. The pointer holds only until the collider pool grows, so it must not be kept across
    // addCollider.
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
        // The cast only reuses the lookup above, which changes nothing in the world; the result is
        // const again for the caller.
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

    // Pointer arithmetic on the pool: the record must live inside `recs`. A local ColliderRec, as
    // addCollider builds first, would give a meaningless slot.
    uint32_t slotOf(const ColliderRec& c) const { return static_cast<uint32_t>(&c - colliders.recs.data()); }
    uint32_t slotOf(const BodyRec& b) const { return static_cast<uint32_t>(&b - bodies.recs.data()); }

    BodyId bodyIdOf(const ColliderRec& c) const { return c.body ? BodyId{bodies.idOf(c.body - 1)} : BodyId{}; }

    // For an attached collider the stored pose is local, so the body's current transform comes
    // first. Callers that move a body must therefore set its transform before placing its
    // colliders.
    btTransform worldTransform(const ColliderRec& c) const {
        btTransform local = shapeLocal(c);
        if (c.body) return bodies.recs[c.body - 1].rb->getWorldTransform() * local;
        return local;
    }

    // Must run before the aabb is computed by adding or placing the object, since the aabb is
    // taken from the scaled shape.
    void applyScaling(ColliderRec& c) {
        btVector3 s = shapeScaling(c);
        if (s == c.appliedScaling) return;  // a mesh rebuilds its tree on every change
        c.shape->setLocalScaling(s);
        c.appliedScaling = s;
    }

    // Puts the collider's query and solid objects where it is now.
    void placeCollider(ColliderRec& c) {
        btTransform t = worldTransform(c);
        if (c.inQueryWorld) {
            c.query->setWorldTransform(t);
            // The query world is never stepped and has forced aabb updates off, so without this
            // call queries would go on finding the collider at its old place.
            queryWorld.updateSingleAabb(c.query.get());
        } else {
            c.query->setWorldTransform(t);
        }
        // Only free solid colliders have this object. An attached one is simulated through its
        // body's compound, which placing does not change.
        if (c.solid) {
            c.solid->setWorldTransform(t);
            dynamics.updateSingleAabb(c.solid.get());
        }
    }

    // Makes the worlds hold what the collider's flags ask for.
    void syncMembership(ColliderRec& c) {
        if (c.enabled && !c.inQueryWorld) {
            // The transform goes in before the object is added, because adding computes the aabb
            // from it.
            c.query->setWorldTransform(worldTransform(c));
            // The filter group carries the collider's layer bit, which `passes` compares with the
            // query's mask.
            queryWorld.addCollisionObject(c.query.get(), static_cast<int>(layerBit(c.layer)), btBroadphaseProxy::AllFilter);
            c.inQueryWorld = true;
            ++queryInserts;
        } else if (!c.enabled && c.inQueryWorld) {
            queryWorld.removeCollisionObject(c.query.get());
            c.inQueryWorld = false;
        }
        // Covers a layer change while the collider is already in the world; a disabled collider
        // picks up its layer when it is next added.
        if (c.inQueryWorld) c.query->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(layerBit(c.layer));
        // The second user index is the trigger mark that `passes` reads, which saves queries a
        // visit to the record.
        c.query->setUserIndex2(c.trigger ? 1 : 0);

        // Attached colliders act through their body's compound. A static object of their own would
        // collide with the very body that carries them.
        bool wantSolid = c.enabled && !c.trigger && c.body == 0;
        if (wantSolid && !c.solid) {
            c.solid = std::make_unique<btCollisionObject>();
            c.solid->setCollisionShape(c.shape.get());
            // Needs the record to be in the pool already, as slotOf measures its position there.
            c.solid->setUserIndex(static_cast<int>(slotOf(c)));
            c.solid->setWorldTransform(worldTransform(c));
            // Static against everything but static: pairs of immovable colliders could never push
            // each other and would only cost time.
            dynamics.addCollisionObject(c.solid.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // A sleeping body is not looked at until something wakes it, so it would ignore a
            // collider that appears inside it.
            wakeBodies();
        } else if (!wantSolid && c.solid) {
            dynamics.removeCollisionObject(c.solid.get());
            // The object has to leave the world before it is freed.
            c.solid.reset();
            wakeBodies();  // something may have rested on it
        }
    }

    void wakeBodies() {
        // Wakes every dynamic body, near or far, which is simple but makes switching solid
        // colliders a cost that grows with the number of bodies.
        for (auto& b : bodies.recs)
            if (b.alive && !b.kinematic) b.rb->activate(true);
    }

    // Rebuilds the body's compound from its solid colliders and re-enters it into the dynamics world,
    // so that cached contact pairs never refer to the old shape.
    void rebuildBody(BodyRec& b) {
        // Taken on every rebuild, even when the body ends up in the same world as before, so a
        // changed number means "ask again" rather than "something changed".
        simulationVersion = nextSimulationVersion();
        if (b.rb->isInWorld()) dynamics.removeRigidBody(b.rb.get());
        while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        // Child transforms are relative to the body, whose origin is also its centre of mass in
        // Bullet; off-centre colliders do not shift it.
        for (uint32_t slot : b.colliders) {
            const ColliderRec& c = colliders.recs[slot];
            if (c.enabled && !c.trigger) b.compound->addChildShape(shapeLocal(c), c.shape.get());
        }
        bool hasShape = b.compound->getNumChildShapes() > 0;
        // A rigid body needs some shape at all times, and the empty one stands in when every
        // collider is a trigger, disabled or gone.
        b.rb->setCollisionShape(hasShape ? static_cast<btCollisionShape*>(b.compound.get()) : b.empty.get());
        // Has to sit between filling the compound and adding the body: the inertia is computed
        // from the child shapes, and Bullet chooses the broadphase group from the kinematic flag
        // when the body is added.
        applyMotionFlags(b);
        // A kinematic body made only of triggers collides with nothing: keeping it out of the
        // dynamics world spares the broadphase thousands of moving animals each frame.
        if (hasShape || !b.kinematic) dynamics.addRigidBody(b.rb.get());
        // Comes after the mass is set, because Bullet stores gravity as a force scaled by mass,
        // and after adding, because the world may assign its own gravity at that point.
        applyGravity(b);
        // The query objects are placed even if the body stays out of the dynamics world, so
        // queries find colliders of kinematic trigger-only bodies too.
        for (uint32_t slot : b.colliders) placeCollider(colliders.recs[slot]);
    }

    void applyMotionFlags(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            // A mass of 0 gives infinite resistance: contacts push others but never this body.
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            // Bullet would otherwise put a still body to sleep and miss its next pose change. The
            // forced variant sets the state whatever it was before.
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() > 0) {
                // Uses the stored mass, not Bullet's current one, which is 0 when the body has
                // just stopped being kinematic.
                b.compound->calculateLocalInertia(b.mass, inertia);
            } else {
                // No shape: treat it as a 1 m cube so that torques stay finite.
                inertia.setValue(b.mass / 6, b.mass / 6, b.mass / 6);
            }
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(b.mass, inertia);
            rb.updateInertiaTensor();
            // An ordinary state change is ignored while deactivation is disabled, so a formerly
            // kinematic body needs the forced one to be able to sleep again.
            rb.forceActivationState(ACTIVE_TAG);
            rb.activate(true);
        }
    }

    // Flag and value are set together: the value acts now, and the flag keeps the world from
    // putting its own gravity back when the body is added again.
    void applyGravity(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.gravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(dynamics.getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        // A body asleep in mid-air would not notice that its gravity was switched on.
        if (!b.kinematic) rb.activate(true);
    }

    // Frees the collider without moving it in the world. Only the record is changed: the caller
    // must still rebuild the old body, whose compound points at this shape, and sync the
    // collider's membership.
    void detach(ColliderRec& c) {
        if (!c.body) return;
        BodyRec& b = bodies.recs[c.body - 1];
        // Must be read while the body still exists and before `c.body` is cleared, since it turns
        // the local pose into a world one.
        c.pose = toPose(b.rb->getWorldTransform() * toBt(c.pose));
        std::erase(b.colliders, slotOf(c));
        c.body = 0;
    }

    bool buildShape(ColliderRec& c, const ColliderShape& shape, const char* where);
    RayHit rayHit(int slot, float fraction, glm::vec3 normal, glm::vec3 origin, glm::vec3 dir, float length) const;
    // Tests one collider against a ray (`dir` of unit length); the hit's fraction is of `length`.
    bool rayTestCollider(int slot, const btVector3& from, const btVector3& dir, btScalar length, RawRayHit& hit);
    void closestAlongRay(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask,
                         bool includeTriggers, RawRayHit& best);
};

namespace {

// Joins several lambdas into one callable, so that std::visit selects the branch by the shape's
// type and a shape type with no matching branch fails to compile.
template <class... T>
struct Overloaded : T... {
    using T::operator()...;
};
template <class... T>
Overloaded(T...) -> Overloaded<T...>;

}  // namespace

// Checks the description and fills kind, shape and terrain data at unit scale; applyScaling sizes
// the shape later. Each branch validates before it touches the record. The caller sets `c.offset`
// first, because height fields add to it.
bool PhysicsWorld::Impl::buildShape(ColliderRec& c, const ColliderShape& shape, const char* where) {
    auto fail = [&](const std::string& why) {
        Log::error(fmt::format("physics: {}: {}", where, why));
        return false;
    };
    return std::visit(
        Overloaded{
            [&](const BoxShape& s) {
                glm::vec3 h = s.halfExtents;
                // The finite check comes first because comparisons with NaN are false and would
                // let it through the `<= 0` tests.
                if (!finite(h) || h.x <= 0 || h.y <= 0 || h.z <= 0)
                    return fail(fmt::format("box half extents ({}, {}, {}) must be above 0", h.x, h.y, h.z));
                c.kind = ShapeKind::Box;
                auto box = std::make_unique<btBoxShape>(toBt(h));
                // The margin sits inside the box; keep it from eating thin boxes.
                box->setMargin(std::min(kBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
                c.shape = std::move(box);
                return true;
            },
            [&](const SphereShape& s) {
                if (!finite(s.radius) || s.radius <= 0)
                    return fail(fmt::format("sphere radius {} must be above 0", s.radius));
                c.kind = ShapeKind::Sphere;
                c.shape = std::make_unique<btSphereShape>(s.radius);
                return true;
            },
            [&](const CapsuleShape& s) {
                if (!finite(s.radius) || s.radius <= 0)
                    return fail(fmt::format("capsule radius {} must be above 0", s.radius));
                if (!finite(s.height) || s.height < 0)
                    return fail(fmt::format("capsule height {} must not be negative", s.height));
                // The given height includes both caps, while Bullet wants the distance between the
                // cap centres: height 2 and radius 0.5 leave 1. A height of 0.6 with that radius
                // would leave -0.4 and is raised to 0.
                c.kind = ShapeKind::Capsule;
                // A capsule shorter than its two caps is a sphere.
                c.shape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
                return true;
            },
            [&](const HeightFieldShape& s) {
                if (s.columns < 2 || s.rows < 2)
                    return fail(fmt::format("height field needs at least 2 x 2 samples, has {} x {}", s.columns, s.rows));
                // The product is taken in size_t so that a large grid does not overflow on the way
                // to the comparison. Bullet reads the array by these dimensions without checking
                // them.
                if (s.heights.size() != static_cast<size_t>(s.columns) * static_cast<size_t>(s.rows))
                    return fail(fmt::format("height field has {} heights for {} x {} samples", s.heights.size(),
                                            s.columns, s.rows));
                if (!finite(s.cellSize) || s.cellSize <= 0)
                    return fail(fmt::format("height field cell size {} must be above 0", s.cellSize));
                if (!finite(s.origin)) return fail("height field origin is not finite");
                // Has to precede the search for the lowest and highest sample, because NaN does
                // not order and would spoil the bounds.
                auto bad = std::find_if(s.heights.begin(), s.heights.end(), [](float h) { return !finite(h); });
                if (bad != s.heights.end())
                    return fail(fmt::format("height field height {} is not finite", bad - s.heights.begin()));
                auto [lo, hi] = std::minmax_element(s.heights.begin(), s.heights.end());
                c.kind = ShapeKind::HeightField;
                c.cellSize = s.cellSize;
                c.terrain = std::make_unique<TerrainData>();
                // A copy, since Bullet keeps only the pointer and the caller's description may be
                // gone after the call.
                c.terrain->heights = s.heights;
                // Bullet centres the grid on its bounds; shift it back so sample (0, 0) sits at origin.
                c.offset += s.origin + glm::vec3((s.columns - 1) * s.cellSize * 0.5f, (*lo + *hi) * 0.5f,
                                                 (s.rows - 1) * s.cellSize * 0.5f);
                // The grid spacing stays 1 here and the cell size comes in through the scaling.
                // The 1 before the last argument makes y the up axis.
                c.shape = std::make_unique<btHeightfieldTerrainShape>(s.columns, s.rows, c.terrain->heights.data(),
                                                                      *lo, *hi, 1, false);
                return true;
            },
            [&](const TriangleMeshShape& s) {
                if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0)
                    return fail(fmt::format("triangle mesh needs vertices and a multiple of 3 indices, has {} and {}",
                                            s.vertices.size(), s.indices.size()));
                // Bullet counts triangles and vertices in int, and the casts further down rely on
                // this check.
                if (s.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
                    s.indices.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
                    return fail("triangle mesh is too large");
                // Bullet follows the indices unchecked, so one index past the end would read
                // foreign memory while the tree is built.
                for (size_t i = 0; i < s.indices.size(); ++i)
                    if (s.indices[i] >= s.vertices.size())
                        return fail(fmt::format("triangle mesh index {} is {}, past the last of {} vertices", i,
                                                s.indices[i], s.vertices.size()));
                for (size_t i = 0; i < s.vertices.size(); ++i)
                    if (!finite(s.vertices[i])) return fail(fmt::format("triangle mesh vertex {} is not finite", i));
                c.kind = ShapeKind::TriangleMesh;
                c.terrain = std::make_unique<TerrainData>();
                TerrainData& t = *c.terrain;
                // Packed x, y, z per vertex in Bullet's own scalar type; the strides given to the
                // vertex array below depend on this layout.
                t.vertices.reserve(s.vertices.size() * 3);
                for (glm::vec3 v : s.vertices) t.vertices.insert(t.vertices.end(), {v.x, v.y, v.z});
                t.indices.assign(s.indices.begin(), s.indices.end());
                t.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(t.indices.size() / 3), t.indices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(s.vertices.size()), t.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                // Builds its triangle tree in the constructor, so the arrays must be complete by
                // now. It keeps reading them through `t.mesh` afterwards.
                c.shape = std::make_unique<btBvhTriangleMeshShape>(t.mesh.get(), true);
                return true;
            },
        },
        shape);
}

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {
    // Written as a negation so that NaN is caught too. The repaired values go into the world's own
    // copy of the definition, which is the one step() reads.
    if (!(def.fixedStep > 0) || !finite(def.fixedStep)) {
        Log::error(fmt::format("physics: fixed step {} must be above 0; using 1/60 s", def.fixedStep));
        impl_->def.fixedStep = 1.0f / 60.0f;
    }
    if (def.maxSubsteps < 1) {
        Log::error(fmt::format("physics: at most {} substeps per step is too few; using 1", def.maxSubsteps));
        impl_->def.maxSubsteps = 1;
    }
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- colliders

ColliderId PhysicsWorld::addCollider(const ColliderDef& def) {
    // Whatever can be refused is checked before a slot is kept, so a failed call returns an empty
    // id and leaves the world as it was.
    Impl& w = *impl_;
    const char* where = "addCollider";
    if (def.layer < 0 || def.layer >= kLayerCount) {
        Log::error(fmt::format("physics: {}: layer {} is outside 0..31", where, def.layer));
        return {};
    }
    if (!finite(def.centre) || !finite(def.pose.position) || !finite(def.scale)) {
        Log::error(fmt::format("physics: {}: centre, position or scale is not finite", where));
        return {};
    }
    glm::quat rotation = def.pose.rotation;
    if (!normalised(rotation)) {
        Log::error(fmt::format("physics: {}: rotation is not a valid quaternion", where));
        return {};
    }
    // -1 stands for a free collider. An id that was given but is stale is an error, not a request
    // for a free collider.
    int64_t bodySlot = -1;
    if (def.body) {
        bodySlot = w.bodies.find(def.body.value);
        if (bodySlot < 0) {
            Log::error(fmt::format("physics: {}: body id {} is stale", where, def.body.value));
            return {};
        }
    }

    ColliderRec c;
    c.offset = def.centre;
    if (!w.buildShape(c, def.shape, where)) return {};
    // Tested only after building, because the kind is not known before. The shape made so far is
    // dropped with the local record.
    if (bodySlot >= 0 && isTerrain(c.kind)) {
        Log::error(fmt::format("physics: {}: a {} collider is static terrain and cannot belong to a body", where,
                               kindName(c.kind)));
        return {};
    }
    uint32_t slot = w.colliders.allocate();
    if (slot > kMaxSlots) {
        Log::error(fmt::format("physics: {}: no room for more than {} colliders", where, kMaxSlots));
        return {};
    }
    // The local record replaces the pooled one as a whole, so the generation and the alive mark
    // have to be carried over or the new id would not match.
    c.generation = w.colliders.recs[slot].generation;
    c.alive = true;
    c.pose = {def.pose.position, rotation};
    c.scale = def.scale;
    c.trigger = def.isTrigger;
    c.enabled = def.enabled;
    c.layer = def.layer;
    c.userData = def.userData;
    c.body = bodySlot >= 0 ? static_cast<uint32_t>(bodySlot) + 1 : 0;
    c.query = std::make_unique<btCollisionObject>();
    c.query->setCollisionShape(c.shape.get());
    // Queries get back from a Bullet object to its record through this index.
    c.query->setUserIndex(static_cast<int>(slot));
    w.colliders.recs[slot] = std::move(c);

    ColliderRec& rec = w.colliders.recs[slot];
    // The record must be in the pool and scaled before membership is set, since that step stores
    // the slot and computes the aabb.
    w.applyScaling(rec);
    w.syncMembership(rec);
    // Membership leaves an attached collider without a solid object, so the body has to take the
    // shape into its compound. This also happens for triggers, where the compound stays the same.
    if (rec.body) {
        BodyRec& b = w.bodies.recs[rec.body - 1];
        b.colliders.push_back(slot);
        w.rebuildBody(b);
    }
    ++w.colliderCount;
    return ColliderId{w.colliders.idOf(slot)};
}

bool PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "removeCollider");
    if (!c) return false;
    // Saved now because detach clears it, and the old body still needs rebuilding afterwards.
    uint32_t bodySlot = c->body;
    w.detach(*c);
    // Disabling first makes syncMembership take the collider out of both worlds; otherwise the
    // freshly detached collider would be given a static object.
    c->enabled = false;
    w.syncMembership(*c);
    if (bodySlot) w.rebuildBody(w.bodies.recs[bodySlot - 1]);
    // Last, as it frees the shape: the body's compound and both worlds must have let go of it by
    // then.
    w.colliders.release(w.slotOf(*c));
    --w.colliderCount;
    return true;
}

// Asks without logging, so it is the way to test an id that may be outdated.
bool PhysicsWorld::isValid(ColliderId id) const { return impl_->colliders.find(id.value) >= 0; }

// The pose is relative to the body for an attached collider and in world space for a free one.
bool PhysicsWorld::setColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "setColliderPose");
    if (!c) return false;
    if (!finite(position) || !finite(scale) || !normalised(rotation)) {
        Log::error(fmt::format("physics: setColliderPose: collider {} got a position, rotation or scale that is "
                               "not finite",
                               id.value));
        return false;
    }
    // Setting the same pose each frame costs nothing. The comparison uses the normalised rotation,
    // the form in which poses are stored.
    if (c->pose.position == position && c->pose.rotation == rotation && c->scale == scale) return true;
    c->pose = {position, rotation};
    c->scale = scale;
    w.applyScaling(*c);
    // A solid attached collider is a child of the compound, with its transform copied there, so
    // the body must be rebuilt. Triggers and disabled colliders are in no compound and only need
    // moving.
    if (c->body && c->enabled && !c->trigger) {
        w.rebuildBody(w.bodies.recs[c->body - 1]);
    } else {
        w.placeCollider(*c);
    }
    return true;
}

bool PhysicsWorld::setTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "setTrigger");
    if (!c) return false;
    if (c->trigger == isTrigger) return true;
    c->trigger = isTrigger;
    // For a free collider this adds or removes the static object. For an attached one it updates
    // the query mark, and the rebuild below changes the compound.
    w.syncMembership(*c);
    if (c->body) w.rebuildBody(w.bodies.recs[c->body - 1]);
    return true;
}

bool PhysicsWorld::setLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "setLayer");
    if (!c) return false;
    if (layer < 0 || layer >= kLayerCount) {
        Log::error(fmt::format("physics: setLayer: layer {} of collider {} is outside 0..31", layer, id.value));
        return false;
    }
    // Layers filter queries only, so neither the static object nor the body needs any change.
    c->layer = layer;
    w.syncMembership(*c);
    return true;
}

bool PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "setEnabled");
    if (!c) return false;
    if (c->enabled == enabled) return true;
    c->enabled = enabled;
    // Takes care of the query object and of a free collider's static object; the compound of a
    // body follows in the rebuild.
    w.syncMembership(*c);
    if (c->body) w.rebuildBody(w.bodies.recs[c->body - 1]);
    return true;
}

// Moves a collider to another body, or frees it when the body id is empty, without changing its
// place in the world. Its scale stays as it is.
bool PhysicsWorld::attachCollider(ColliderId id, BodyId bodyId) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "attachCollider");
    if (!c) return false;
    // Held as slot + 1 like `ColliderRec::body`, so 0 means free and the value can be compared
    // with it directly.
    int64_t target = 0;
    if (bodyId) {
        target = w.bodies.find(bodyId.value);
        if (target < 0) {
            Log::error(fmt::format("physics: attachCollider: body id {} is stale", bodyId.value));
            return false;
        }
        if (isTerrain(c->kind)) {
            Log::error(fmt::format("physics: attachCollider: a {} collider is static terrain and cannot belong to a "
                                   "body",
                                   kindName(c->kind)));
            return false;
        }
        ++target;
    }
    if (c->body == static_cast<uint32_t>(target)) return true;
    uint32_t old = c->body;
    w.detach(*c);
    // The old body must drop the shape from its compound before the collider is given to another
    // one.
    if (old) w.rebuildBody(w.bodies.recs[old - 1]);
    if (target) {
        BodyRec& b = w.bodies.recs[static_cast<size_t>(target - 1)];
        // detach left the pose in world space; the inverse of the new body's transform makes it
        // local. A collider at x = 5 joining an unrotated body at x = 3 is stored at x = 2.
        c->pose = toPose(b.rb->getWorldTransform().inverse() * toBt(c->pose));
        c->body = static_cast<uint32_t>(target);
        b.colliders.push_back(w.slotOf(*c));
        w.syncMembership(*c);  // an attached collider has no static object of its own
        w.rebuildBody(b);
    } else {
        // Now that no body owns it, a solid enabled collider gets its static object here.
        w.syncMembership(*c);
        w.placeCollider(*c);
    }
    return true;
}

int PhysicsWorld::layer(ColliderId id) const {
    // A stale id is logged and reads as layer 0, which is also a real layer; isValid tells the two
    // apart.
    const ColliderRec* c = impl_->collider(id, "layer");
    return c ? c->layer : 0;
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id, "isTrigger");
    return c && c->trigger;
}

uint64_t PhysicsWorld::userData(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id, "userData");
    return c ? c->userData : 0;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id, "colliderBody");
    return c ? impl_->bodyIdOf(*c) : BodyId{};
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount; }

// ---------------------------------------------------------------- bodies

BodyId PhysicsWorld::addBody(const BodyDef& def) {
    Impl& w = *impl_;
    if (!finite(def.mass) || def.mass <= 0) {
        Log::error(fmt::format("physics: addBody: mass {} kg must be above 0", def.mass));
        return {};
    }
    glm::quat rotation = def.pose.rotation;
    if (!finite(def.pose.position) || !normalised(rotation)) {
        Log::error("physics: addBody: position or rotation is not finite");
        return {};
    }
    // Infinite or NaN damping falls back to 0 and finite values are clamped, so 1.5 becomes 1. Bad
    // damping alone does not stop the body from being made.
    auto damping = [](float d, const char* name) {
        if (!finite(d) || d < 0 || d > 1) {
            Log::warn(fmt::format("physics: addBody: {} damping {} is outside 0..1; clamped", name, d));
            return finite(d) ? std::clamp(d, 0.0f, 1.0f) : 0.0f;
        }
        return d;
    };
    uint32_t slot = w.bodies.allocate();
    if (slot > kMaxSlots) {
        Log::error(fmt::format("physics: addBody: no room for more than {} bodies", kMaxSlots));
        return {};
    }
    BodyRec& b = w.bodies.recs[slot];
    b.mass = def.mass;
    b.kinematic = def.isKinematic;
    b.gravity = def.useGravity;
    b.compound = std::make_unique<btCompoundShape>();
    b.empty = std::make_unique<btEmptyShape>();
    // No motion state is given, so the rigid body's own world transform is the only record of
    // where it is. The body starts on the empty shape because no collider can be attached yet.
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, b.empty.get(), btVector3(0, 0, 0));
    info.m_linearDamping = damping(def.linearDamping, "linear");
    info.m_angularDamping = damping(def.angularDamping, "angular");
    info.m_startWorldTransform = toBt(Pose{def.pose.position, rotation});
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(static_cast<int>(slot));
    // Enters a dynamic body into the world at once. A kinematic one stays out until it gets a
    // solid collider.
    w.rebuildBody(b);
    ++w.bodyCount;
    return BodyId{w.bodies.idOf(slot)};
}

// Removes only the body. Its colliders stay where they are and become free, so solid ones turn
// into static obstacles.
bool PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "removeBody");
    if (!b) return false;
    if (b->rb->isInWorld()) w.dynamics.removeRigidBody(b->rb.get());
    w.simulationVersion = Impl::nextSimulationVersion();
    // A copy, because detach erases from the body's own list while this loop runs.
    std::vector<uint32_t> attached = b->colliders;
    for (uint32_t slot : attached) {
        ColliderRec& c = w.colliders.recs[slot];
        w.detach(c);
        w.syncMembership(c);
        w.placeCollider(c);
    }
    // The body's transform is needed by each detach above, so the slot is freed only after the
    // loop.
    w.bodies.release(w.slotOf(*b));
    --w.bodyCount;
    return true;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.find(id.value) >= 0; }

bool PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setKinematic");
    if (!b) return false;
    if (b->kinematic == kinematic) return true;
    b->kinematic = kinematic;
    // Motion from the old mode must not carry over, or a body made dynamic again would shoot off
    // with an earlier speed.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->clearForces();
    // Bullet works out a kinematic body's velocity from the difference between this transform and
    // the current one; making them equal starts it at rest.
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.rebuildBody(*b);  // re-entering the world gives it the broadphase group of its new kind
    return true;
}

bool PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setUseGravity");
    if (!b) return false;
    b->gravity = useGravity;
    // Takes effect without a rebuild and wakes a dynamic body.
    w.applyGravity(*b);
    return true;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id, "isKinematic");
    return b && b->kinematic;
}

// True for a body that is in the dynamics world: every dynamic one, and a kinematic one with a
// solid collider. A stale id gives false without a log line.
bool PhysicsWorld::isSimulated(BodyId id) const {
    const int64_t slot = impl_->bodies.find(id.value);
    return slot >= 0 && impl_->bodies.recs[static_cast<size_t>(slot)].rb->isInWorld();
}

uint64_t PhysicsWorld::simulationVersion() const { return impl_->simulationVersion; }

bool PhysicsWorld::usesGravity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "usesGravity");
    return b && b->gravity;
}

bool PhysicsWorld::setBodyPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setBodyPose");
    if (!b) return false;
    if (!finite(position) || !normalised(rotation)) {
        Log::error(fmt::format("physics: setBodyPose: body {} got a position or rotation that is not finite", id.value));
        return false;
    }
    btTransform t = toBt(Pose{position, rotation});
    b->rb->setWorldTransform(t);
    // A kinematic body keeps its previous transform, from which Bullet derives its push velocity;
    // a dynamic one is teleported.
    if (!b->kinematic) {
        // The previous transform is moved along as well, so the jump is not taken for motion.
        b->rb->setInterpolationWorldTransform(t);
        b->rb->activate(true);
    }
    // A body outside the world has no broadphase entry to update. One inside may not be refreshed
    // before the next step, as forced updates are off.
    if (b->rb->isInWorld()) w.dynamics.updateSingleAabb(b->rb.get());
    // The query objects do not follow the body by themselves, and queries made before the next
    // step must already see the new pose.
    for (uint32_t slot : b->colliders) w.placeCollider(w.colliders.recs[slot]);
    return true;
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodyRec* b = impl_->body(id, "bodyPose");
    return b ? toPose(b->rb->getWorldTransform()) : Pose{};
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "velocity");
    return b ? toGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setVelocity(BodyId id, glm::vec3 v) {
    BodyRec* b = impl_->body(id, "setVelocity");
    if (!b) return false;
    if (!finite(v)) {
        Log::error(fmt::format("physics: setVelocity: body {} got a velocity that is not finite", id.value));
        return false;
    }
    if (b->kinematic) return true;  // moved by its pose only
    b->rb->setLinearVelocity(toBt(v));
    // A sleeping body is not integrated, so a new velocity would have no effect without this.
    b->rb->activate(true);
    return true;
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "angularVelocity");
    return b ? toGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 v) {
    BodyRec* b = impl_->body(id, "setAngularVelocity");
    if (!b) return false;
    if (!finite(v)) {
        Log::error(fmt::format("physics: setAngularVelocity: body {} got a velocity that is not finite", id.value));
        return false;
    }
    if (b->kinematic) return true;
    b->rb->setAngularVelocity(toBt(v));
    b->rb->activate(true);
    return true;
}

namespace {

// Shared checks for forces and impulses; kinematic bodies ignore them.
btRigidBody* pushable(BodyRec* b, glm::vec3 v, glm::vec3 point, const char* what, uint32_t id) {
    // Null passes straight through, so callers can chain this after the lookup, which has already
    // logged the bad id.
    if (!b) return nullptr;
    if (!finite(v) || !finite(point)) {
        Log::error(fmt::format("physics: {}: body {} got a value that is not finite", what, id));
        return nullptr;
    }
    if (b->kinematic) return nullptr;
    // Done here for all four callers, because forces on a sleeping body would not move it.
    b->rb->activate(true);
    return b->rb.get();
}

}  // namespace

// Forces add up until the next fixed substep, which uses and clears them; a lasting push must be
// added again. The result says only that the id was live, not that the force was applied.
bool PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    BodyRec* b = impl_->body(id, "addForce");
    btRigidBody* rb = pushable(b, force, glm::vec3(0.0f), "addForce", id.value);
    if (rb) rb->applyCentralForce(toBt(force));
    return b != nullptr;
}

bool PhysicsWorld::addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    BodyRec* b = impl_->body(id, "addForceAtPoint");
    btRigidBody* rb = pushable(b, force, worldPoint, "addForceAtPoint", id.value);
    // Bullet wants the point relative to the centre of mass, in world axes. The offset is what
    // produces the torque.
    if (rb) rb->applyForce(toBt(force), toBt(worldPoint) - rb->getCenterOfMassPosition());
    return b != nullptr;
}

bool PhysicsWorld::addImpulse(BodyId id, glm::vec3 impulse) {
    BodyRec* b = impl_->body(id, "addImpulse");
    btRigidBody* rb = pushable(b, impulse, glm::vec3(0.0f), "addImpulse", id.value);
    // An impulse changes the velocity at once, by impulse / mass: 10 N s on a 5 kg body adds 2
    // m/s.
    if (rb) rb->applyCentralImpulse(toBt(impulse));
    return b != nullptr;
}

bool PhysicsWorld::addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    BodyRec* b = impl_->body(id, "addImpulseAtPoint");
    btRigidBody* rb = pushable(b, impulse, worldPoint, "addImpulseAtPoint", id.value);
    if (rb) rb->applyImpulse(toBt(impulse), toBt(worldPoint) - rb->getCenterOfMassPosition());
    return b != nullptr;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount; }

// ---------------------------------------------------------------- simulation

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (!finite(dt) || dt < 0) {
        Log::error(fmt::format("physics: step: time step {} s is not a time; nothing moves", dt));
        return;
    }
    if (dt == 0) return;
    // With a fixed step of 1/60 s, a frame of 0.04 s runs 2 substeps and keeps about 0.0067 s in
    // the accumulator for the next call.
    const float fixed = w.def.fixedStep;
    w.accumulator += dt;
    // A small slack keeps 1/60 s frames from missing a substep to rounding.
    int steps = static_cast<int>((w.accumulator + fixed * 1e-3f) / fixed);
    if (steps > w.def.maxSubsteps) {
        steps = w.def.maxSubsteps;
        w.accumulator = 0;  // drop what cannot be caught up rather than spiral
    } else {
        // The slack may round a substep up, which makes the difference a hair below zero; the
        // floor keeps that debt from being carried on.
        w.accumulator = std::max(0.0f, w.accumulator - static_cast<float>(steps) * fixed);
    }
    // A substep limit of 0 makes Bullet take exactly one step of the given length. Its own time
    // keeping is left out because the accumulator above does that job.
    for (int i = 0; i < steps; ++i) w.dynamics.stepSimulation(fixed, 0, fixed);
    if (steps == 0) return;
    // Sleeping bodies have not moved, and colliders of kinematic ones are placed by setBodyPose,
    // so only active dynamic bodies need their query objects refreshed.
    for (auto& b : w.bodies.recs) {
        if (!b.alive || b.kinematic || !b.rb->isActive()) continue;
        for (uint32_t slot : b.colliders) w.placeCollider(w.colliders.recs[slot]);
    }
}

// ---------------------------------------------------------------- queries

namespace {

// Valid for proxies of the query world only, where the group is a layer bit and the second user
// index marks a trigger. The dynamics world uses Bullet's own groups.
bool passes(const btBroadphaseProxy* proxy, uint32_t mask, bool includeTriggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return includeTriggers || obj->getUserIndex2() == 0;
}

// Collects the broadphase candidates of an overlap that pass the layer and trigger filters.
struct CandidateCallback : btBroadphaseAabbCallback {
    uint32_t mask = 0;
    bool includeTriggers = true;
    std::vector<int>* found = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        if (passes(proxy, mask, includeTriggers))
            found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
};

// Terrain is left to Bullet's own sphere-triangle tests.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can report points that are merely close, with a positive gap, so only a distance
        // of 0 or less counts as touching.
        if (cp.getDistance() <= 0) touched = true;
        return 0;
    }
};

// Projects the point onto the segment and clamps to its ends. For p = (0, 5, 3), a at the origin
// and b = (0, 2, 0), t is 10 / 4 = 2.5, clamped to 1, and the result is 9 + 9 = 18. A segment of
// no length counts as the point a.
btScalar distanceSqToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    btScalar t = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return (a + ab * t - p).length2();
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool includeTriggers = true;
    bool all = false;
    RawRayHit best{-1, 1.0f, glm::vec3(0.0f)};
    std::vector<RawRayHit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, includeTriggers); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The normal may arrive in the object's own frame and is then rotated; results are kept in
        // world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RawRayHit hit{r.m_collisionObject->getUserIndex(), static_cast<float>(r.m_hitFraction), toGlm(n)};
        m_collisionObject = r.m_collisionObject;
        if (!all) {
            // Lowering the closest fraction lets Bullet pass over triangles farther along the ray.
            m_closestHitFraction = r.m_hitFraction;
            best = hit;
            return r.m_hitFraction;
        }
        hits->push_back(hit);
        return m_closestHitFraction;
    }
};

}  // namespace

size_t PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderHit>& out,
                                   bool includeTriggers) {
    // Cleared before the checks, so a refused query leaves an empty list and not the hits of an
    // earlier call.
    out.clear();
    Impl& w = *impl_;
    if (!finite(centre) || !finite(radius) || radius < 0) {
        Log::error(fmt::format("physics: overlapSphere: centre ({}, {}, {}) radius {} is not a sphere", centre.x,
                               centre.y, centre.z, radius));
        return 0;
    }
    if (layerMask == 0) return 0;
    const btScalar r = std::max(radius, kMinProbeRadius);
    const btVector3 c = toBt(centre);
    std::vector<int>& candidates = w.overlapScratch;
    candidates.clear();
    CandidateCallback collect;
    collect.mask = layerMask;
    collect.includeTriggers = includeTriggers;
    collect.found = &candidates;
    // Rebuilds the tree if needed, so it has to come before the walk over it.
    w.tidyQueryTree();
    // Gives candidates by bounding box only; a sphere near the corner of a box's bounds is still
    // to be ruled out below.
    w.queryBroadphase.aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), collect);

    // Exact tests for the primitives: Bullet's general convex path (GJK and EPA) costs several
    // times more and is no more exact.
    for (int slot : candidates) {
        const ColliderRec& rec = w.colliders.recs[static_cast<size_t>(slot)];
        // Kept current by placeCollider, so this works for free and attached colliders alike
        // without asking the body.
        const btTransform& t = rec.query->getWorldTransform();
        bool touches = false;
        switch (rec.kind) {
            case ShapeKind::Sphere: {
                // Spheres touch when their centres are no farther apart than both radii. The
                // shape's radius already includes the collider's scale.
                btScalar reach = r + static_cast<const btSphereShape*>(rec.shape.get())->getRadius();
                touches = (c - t.getOrigin()).length2() <= reach * reach;
                break;
            }
            case ShapeKind::Box: {
                // Extents with margin give the box's full size. In the box's own frame, clamping
                // the centre to these extents gives the nearest point: half extents 1 and a centre
                // at (3, 0, 0) give (1, 0, 0), so a radius of 2 just touches.
                btVector3 h = static_cast<const btBoxShape*>(rec.shape.get())->getHalfExtentsWithMargin();
                btVector3 local = t.invXform(c);
                btVector3 nearest(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                                  btClamped(local.z(), -h.z(), h.z()));
                touches = (local - nearest).length2() <= r * r;
                break;
            }
            case ShapeKind::Capsule: {
                auto* cap = static_cast<const btCapsuleShape*>(rec.shape.get());
                // Reaches from the capsule's middle to the centre of one cap. The capsule is the
                // set of points within its radius of that segment.
                btVector3 axis = t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
                btScalar reach = r + cap->getRadius();
                touches = distanceSqToSegment(c, t.getOrigin() - axis, t.getOrigin() + axis) <= reach * reach;
                break;
            }
            case ShapeKind::HeightField:
            case ShapeKind::TriangleMesh: {
                // The radius is set for each test, as the shared probe still has the size of an
                // earlier query.
                w.probeShape.setUnscaledRadius(r);
                w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
                TouchCallback touch;
                w.queryWorld.contactPairTest(&w.probe, rec.query.get(), touch);
                touches = touch.touched;
                break;
            }
        }
        if (touches) out.push_back({ColliderId{w.colliders.idOf(static_cast<uint32_t>(slot))}, rec.userData, w.bodyIdOf(rec)});
    }
    return out.size();
}

std::vector<ColliderHit> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                                     bool includeTriggers) {
    // Convenience form that allocates a new list per call; frequent callers can pass their own
    // list to the other overload and reuse its memory.
    std::vector<ColliderHit> out;
    overlapSphere(centre, radius, layerMask, out, includeTriggers);
    return out;
}

namespace {

struct RaySetup {
    glm::vec3 dir{0.0f};
    float length = 0.0f;
};

// Checks a ray and clamps its length; false when it cannot hit anything.
bool setUpRay(const char* what, glm::vec3 origin, glm::vec3 direction, float maxDistance, RaySetup& ray) {
    float len = glm::length(direction);
    // An infinite distance is accepted, as only NaN is refused, and is cut to kMaxRayLength below.
    if (!finite(origin) || !finite(direction) || len < 1e-6f || std::isnan(maxDistance)) {
        Log::error(fmt::format("physics: {}: ray from ({}, {}, {}) along ({}, {}, {}) for {} m is not a ray", what,
                               origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, maxDistance));
        return false;
    }
    // A ray without length is a plain miss and is not logged.
    if (maxDistance <= 0) return false;
    // With a unit direction, ray parameters are metres: direction (0, 0, 5) with distance 20
    // becomes (0, 0, 1) with length 20.
    ray.dir = direction / len;
    ray.length = std::min(maxDistance, kMaxRayLength);
    return true;
}

}  // namespace

RayHit PhysicsWorld::Impl::rayHit(int slot, float fraction, glm::vec3 normal, glm::vec3 origin, glm::vec3 dir,
                                  float length) const {
    const Impl& w = *this;
    const ColliderRec& c = w.colliders.recs[static_cast<size_t>(slot)];
    RayHit hit;
    hit.collider = ColliderId{w.colliders.idOf(static_cast<uint32_t>(slot))};
    hit.userData = c.userData;
    hit.body = w.bodyIdOf(c);
    // Fractions refer to the clamped length, so the same length must be passed as in the test:
    // 0.25 of 40 m is 10 m.
    hit.distance = fraction * length;
    hit.point = origin + dir * hit.distance;
    float nl = glm::length(normal);
    // A normal of almost no length cannot be normalised; facing back along the ray is the
    // fallback.
    hit.normal = nl > 1e-6f ? normal / nl : -dir;
    // Terrain triangles can be hit from behind. Turning the normal against the ray gives callers
    // the side the ray came from.
    if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
    return hit;
}

namespace {

// Broadphase candidates along a ray that pass the layer and trigger filters.
struct RayCandidates : btBroadphaseRayCallback {
    uint32_t mask = 0;
    bool includeTriggers = true;
    std::vector<int>* found = nullptr;

    RayCandidates(const btVector3& from, const btVector3& to) {
        // Fills the fields Bullet's tree walk reads. The two ends must differ, or there is no
        // direction to normalise; setUpRay has already turned away rays of zero length.
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A large finite number replaces 1 / 0, because infinity times 0 would give NaN in the
            // box tests.
            m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
        }
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (passes(proxy, mask, includeTriggers))
            found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
};

// Where a ray from outside first enters a sphere; a ray that starts inside hits nothing.
bool rayEntersSphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar r, btScalar& t) {
    // Solves t² + 2bt + c = 0 for a unit direction. From (0, 0, -5) along +z against radius 2 at
    // the origin, b = -5, c = 21 and disc = 4, so t = 5 - 2 = 3.
    const btVector3 oc = o - centre;
    const btScalar c = oc.length2() - r * r;
    if (c <= 0) return false;
    const btScalar b = oc.dot(d);
    const btScalar disc = b * b - c;
    // A negative discriminant means the line passes by; a positive b means the centre lies behind
    // a ray that starts outside.
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

// The first point where a ray from outside enters the collider's primitive, with the surface normal.
bool rayEntersPrimitive(const ColliderRec& rec, const btVector3& o, const btVector3& d, btScalar& t, btVector3& n) {
    // The entry distance may lie beyond the end of the ray; rayTestCollider makes that comparison.
    const btTransform& tr = rec.query->getWorldTransform();
    switch (rec.kind) {
        case ShapeKind::Sphere: {
            const btScalar r = static_cast<const btSphereShape*>(rec.shape.get())->getRadius();
            if (!rayEntersSphere(o, d, tr.getOrigin(), r, t)) return false;
            n = (o + d * t - tr.getOrigin()) / r;
            return true;
        }
        case ShapeKind::Box: {
            const btVector3 h = static_cast<const btBoxShape*>(rec.shape.get())->getHalfExtentsWithMargin();
            // Moves the ray into the box's frame, where the faces are axis-aligned. The rotation's
            // transpose is its inverse.
            const btVector3 lo = tr.invXform(o);
            const btVector3 ld = tr.getBasis().transpose() * d;
            // The ray is inside the box where it is between the faces on all three axes, which is
            // from the latest entry to the earliest exit. From (-4, 0.5, 0) along +x with half
            // extents 1, it enters at 3 and leaves at 5.
            btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
            int axis = -1;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(lo[i]) > h[i]) inside = false;
                if (std::fabs(ld[i]) < btScalar(1e-12)) {
                    if (std::fabs(lo[i]) > h[i]) return false;  // parallel and outside this slab
                    continue;
                }
                btScalar t0 = (-h[i] - lo[i]) / ld[i], t1 = (h[i] - lo[i]) / ld[i];
                if (t0 > t1) std::swap(t0, t1);
                // The axis entered last names the face that is hit, from which the normal is made.
                if (t0 > enter) {
                    enter = t0;
                    axis = i;
                }
                exit = std::min(exit, t1);
            }
            // Covers a start inside the box, a ray that leaves one slab before entering another,
            // and a box behind the start.
            if (inside || axis < 0 || enter > exit || enter < 0) return false;
            btVector3 local(0, 0, 0);
            // Points against the ray: one travelling along +x hits the face whose normal is -x.
            local[axis] = ld[axis] > 0 ? -1 : 1;
            t = enter;
            n = tr.getBasis() * local;
            return true;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const btCapsuleShape*>(rec.shape.get());
            const btVector3 half = tr.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
            const btVector3 a = tr.getOrigin() - half, b = tr.getOrigin() + half;
            const btScalar r = cap->getRadius();
            if (distanceSqToSegment(o, a, b) <= r * r) return false;  // starts inside
            // Side and ends are tried separately and the nearest entry wins. Where the ray meets
            // an end sphere inside the body of the capsule, it has crossed the side earlier, so
            // the minimum is still the true surface.
            btScalar best = BT_LARGE_FLOAT;
            // The side: a ray against the infinite cylinder, kept between the two ends.
            const btVector3 ba = b - a, oa = o - a;
            // The quadratic is multiplied through by the squared axis length, which avoids
            // normalising the axis. For a capsule from y = -1 to 1 with radius 0.5 and a ray from
            // (-3, 0, 0) along +x: qa = 4, qb = -12, qc = 35, so ts = (12 - 2) / 4 = 2.5.
            const btScalar baba = ba.length2(), bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa);
            const btScalar qa = baba - bard * bard;
            // Near zero when the ray runs along the axis, or when the capsule is only a sphere.
            // The side cannot be entered then, and the ends decide.
            if (qa > btScalar(1e-9) * baba) {
                const btScalar qb = baba * rdoa - baoa * bard;
                const btScalar qc = baba * oa.length2() - baoa * baoa - r * r * baba;
                const btScalar disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    const btScalar ts = (-qb - std::sqrt(disc)) / qa;
                    // Position along the axis, scaled by its squared length: between 0 and baba
                    // the hit lies on the side, elsewhere on the endless cylinder beyond the caps.
                    const btScalar y = baoa + ts * bard;
                    if (ts >= 0 && y > 0 && y < baba) best = ts;
                }
            }
            // The ends.
            for (const btVector3* end : {&a, &b}) {
                btScalar te;
                if (rayEntersSphere(o, d, *end, r, te) && te < best) best = te;
            }
            if (best == BT_LARGE_FLOAT) return false;
            t = best;
            const btVector3 p = o + d * t;
            // The nearest point of the segment gives the right normal for side and caps alike.
            const btScalar u = baba > 0 ? btClamped((p - a).dot(ba) / baba, btScalar(0), btScalar(1)) : btScalar(0);
            n = (p - (a + ba * u)) / r;
            return true;
        }
        case ShapeKind::HeightField:
        case ShapeKind::TriangleMesh: return false;  // left to Bullet
    }
    return false;
}

}  // namespace

bool PhysicsWorld::Impl::rayTestCollider(int slot, const btVector3& from, const btVector3& dir, btScalar length,
                                         RawRayHit& hit) {
    const ColliderRec& rec = colliders.recs[static_cast<size_t>(slot)];
    if (isTerrain(rec.kind)) {
        // Bullet's own triangle walk, against this collider alone.
        RayCallback cb;
        // The end point uses the same length that the fraction is later multiplied by, so
        // primitive and terrain hits can be compared.
        const btVector3 to = from + dir * length;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), rec.query.get(),
                                        rec.shape.get(), rec.query->getWorldTransform(), cb);
        // The callback starts with slot -1 and changes it only on a hit.
        if (cb.best.slot < 0) return false;
        hit = {slot, cb.best.fraction, cb.best.normal};
        return true;
    }
    btScalar t;
    btVector3 n;
    // Primitive tests know nothing of the ray's end, so hits past it are dropped here.
    if (!rayEntersPrimitive(rec, from, dir, t, n) || t > length) return false;
    hit = {slot, static_cast<float>(t / length), toGlm(n)};
    return true;
}

// Walks both broadphase trees nearest box first and skips every box that starts beyond the best hit
// so far: the cost follows the tree's depth and what lies near the ray before its first hit, not
// the level's size or the ray's length.
void PhysicsWorld::Impl::closestAlongRay(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask,
                                         bool includeTriggers, RawRayHit& best) {
    btVector3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    btScalar limit = length;  // metres to the best hit so far
    // Where the ray enters the box, if it does before `limit`.
    auto entry = [&](const btDbvtVolume& box, btScalar& t) {
        // Starting at 0 makes a box around the origin count as entered at once, and ending at
        // `limit` rejects boxes that lie beyond the best hit.
        btScalar near = 0, far = limit;
        for (int i = 0; i < 3; ++i) {
            btScalar t0 = (box.Mins()[i] - from[i]) * inverse[i], t1 = (box.Maxs()[i] - from[i]) * inverse[i];
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return false;
        }
        t = near;
        return true;
    };
    rayStack.clear();
    // Bullet's broadphase keeps two trees, one for objects moved recently and one for settled
    // ones; a collider may be in either.
    for (const btDbvt& tree : queryBroadphase.m_sets) {
        btScalar t;
        if (tree.m_root && entry(tree.m_root->volume, t)) rayStack.emplace_back(tree.m_root, t);
    }
    // The nearer root on top.
    if (rayStack.size() == 2 && rayStack[0].second < rayStack[1].second) std::swap(rayStack[0], rayStack[1]);
    ++rayWork.rays;
    while (!rayStack.empty()) {
        const auto [node, at] = rayStack.back();
        rayStack.pop_back();
        // The limit may have shrunk since this node was pushed, so the test made at that time is
        // not enough.
        if (at > limit) continue;  // the best hit so far lies before this box
        ++rayWork.nodes;
        if (node->isleaf()) {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            if (!passes(proxy, mask, includeTriggers)) continue;
            ++rayWork.colliders;
            const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
            RawRayHit hit;
            // The strict comparison keeps the hit found first when two are equally far. It also
            // relies on the caller starting `best` above 1, so that a hit at the very end of the
            // ray counts.
            if (rayTestCollider(slot, from, dir, length, hit) && hit.fraction < best.fraction) {
                best = hit;
                // From here on, boxes that begin behind this hit are skipped, which is why
                // visiting near boxes first pays off.
                limit = std::min(limit, hit.fraction * length);
            }
            continue;
        }
        // Only inner nodes get this far; a leaf holds its data where an inner node holds its
        // children.
        btScalar t0 = 0, t1 = 0;
        const bool in0 = entry(node->childs[0]->volume, t0), in1 = entry(node->childs[1]->volume, t1);
        // The farther child goes below the nearer one, which is visited first.
        if (in0 && in1) {
            const bool firstNearer = t0 <= t1;
            rayStack.emplace_back(node->childs[firstNearer ? 1 : 0], firstNearer ? t1 : t0);
            rayStack.emplace_back(node->childs[firstNearer ? 0 : 1], firstNearer ? t0 : t1);
        } else if (in0) {
            rayStack.emplace_back(node->childs[0], t0);
        } else if (in1) {
            rayStack.emplace_back(node->childs[1], t1);
        }
    }
}

// Covers raycast only; raycastAll does not go through the counted walk.
PhysicsWorld::RayWork PhysicsWorld::rayWork() const { return impl_->rayWork; }

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool includeTriggers) {
    RaySetup ray;
    if (!setUpRay("raycast", origin, direction, maxDistance, ray) || layerMask == 0) return std::nullopt;
    Impl& w = *impl_;
    const btVector3 from = toBt(origin), dir = toBt(ray.dir);
    w.tidyQueryTree();
    // A fraction of 2 is farther than any real hit, so even one at fraction 1 replaces it.
    RawRayHit best{-1, 2.0f, glm::vec3(0.0f)};
    w.closestAlongRay(from, dir, ray.length, layerMask, includeTriggers, best);
    if (best.slot < 0) return std::nullopt;
    return w.rayHit(best.slot, best.fraction, best.normal, origin, ray.dir, ray.length);
}

size_t PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                std::vector<RayHit>& out, bool includeTriggers) {
    out.clear();
    RaySetup ray;
    if (!setUpRay("raycastAll", origin, direction, maxDistance, ray) || layerMask == 0) return 0;
    Impl& w = *impl_;
    const btVector3 from = toBt(origin), dir = toBt(ray.dir), to = from + dir * ray.length;
    // Shares the candidate buffer with overlapSphere, which works because neither calls the other
    // while using it.
    std::vector<int>& candidates = w.overlapScratch;
    candidates.clear();
    RayCandidates collect(from, to);
    collect.mask = layerMask;
    collect.includeTriggers = includeTriggers;
    collect.found = &candidates;
    w.tidyQueryTree();
    w.queryBroadphase.rayTest(from, to, collect);
    std::vector<RawRayHit>& raw = w.rayScratch;
    raw.clear();
    for (int slot : candidates) {
        // Each collider gives at most one hit, its nearest entry, even where the ray crosses its
        // surface several times.
        RawRayHit hit;
        if (w.rayTestCollider(slot, from, dir, ray.length, hit)) raw.push_back(hit);
    }
    std::sort(raw.begin(), raw.end(), [](const RawRayHit& a, const RawRayHit& b) {
        // Candidates come in tree order, which changes as the tree is rebuilt. Breaking ties by
        // slot keeps equal distances in a stable order.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot < b.slot;
    });
    for (const RawRayHit& h : raw) out.push_back(w.rayHit(h.slot, h.fraction, h.normal, origin, ray.dir, ray.length));
    return out.size();
}

std::vector<RayHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             uint32_t layerMask, bool includeTriggers) {
    // Allocates a list for each call; the overload above fills one that the caller can reuse.
    std::vector<RayHit> out;
    raycastAll(origin, direction, maxDistance, layerMask, out, includeTriggers);
    return out;
}

}  // namespace engine
