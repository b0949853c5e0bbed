// The colliders: adding and removing them, their pose, flags, layer and body.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::BodyRec;
using physics_detail::ColliderRec;
using physics_detail::finite;
using physics_detail::isTerrain;
using physics_detail::kMaxSlots;
using physics_detail::normalised;
using physics_detail::ShapeKind;
using physics_detail::toBt;
using physics_detail::toPose;

namespace {

const char* kindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Box: return "box";
        case ShapeKind::Sphere: return "sphere";
        case ShapeKind::Capsule: return "capsule";
        case ShapeKind::HeightField: return "height field";
        case ShapeKind::TriangleMesh: return "triangle mesh";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new kind is left out.
    return "?";
}

}  // namespace

// Validates the definition and builds the shape in a local record before a slot is taken, so a
// refusal on those grounds leaves the pool and both worlds as they were. Returns an empty id on
// failure.
ColliderId PhysicsWorld::addCollider(const ColliderDef& def) {
    Impl& w = *impl_;
    const char* where = "addCollider";
    // Queries select layers with a 32-bit mask, one bit for each layer.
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
    int64_t bodySlot = -1;
    if (def.body) {
        // An empty body id skips this and makes a free collider; a stale one is an error instead
        // of quietly becoming free.
        bodySlot = w.bodies.find(def.body.value);
        if (bodySlot < 0) {
            Log::error(fmt::format("physics: {}: body id {} is stale", where, def.body.value));
            return {};
        }
    }

    ColliderRec c;
    // Set before buildShape(), because the finished offset is this centre plus the shape's own.
    c.offset = def.centre;
    if (!w.buildShape(c, def.shape, where)) return {};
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
    // The move below replaces the whole record, so the slot's generation has to be carried over.
    // With the default of 1, a slot already at generation 3 would accept ids from its first use
    // again.
    c.generation = w.colliders.recs[slot].generation;
    c.alive = true;
    c.pose = {def.pose.position, rotation};
    c.scale = def.scale;
    c.trigger = def.isTrigger;
    c.enabled = def.enabled;
    c.layer = def.layer;
    c.userData = def.userData;
    // Stored as slot + 1 so that 0 can mean free: body slot 0 becomes 1.
    c.body = bodySlot >= 0 ? static_cast<uint32_t>(bodySlot) + 1 : 0;
    c.query = std::make_unique<btCollisionObject>();
    // A raw pointer to the shape. It survives the move into the pool, since moving a unique_ptr
    // leaves the shape where it is.
    c.query->setCollisionShape(c.shape.get());
    c.query->setUserIndex(static_cast<int>(slot));
    w.colliders.recs[slot] = std::move(c);

    ColliderRec& rec = w.colliders.recs[slot];
    // Scaling goes first, so that the collider enters the worlds at its final size.
    w.applyScaling(rec);
    w.syncMembership(rec);
    if (rec.body) {
        BodyRec& b = w.bodies.recs[rec.body - 1];
        // The body's list must name the collider before rebuildBody() makes the compound from it.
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
    // Read before detach() ends the link; the body still has to be rebuilt afterwards.
    uint32_t bodySlot = c->body;
    w.detach(*c);
    // A disabled collider belongs in neither world, so this makes syncMembership() take its
    // objects out before release() destroys them.
    c->enabled = false;
    w.syncMembership(*c);
    // Rebuilt before the release, while the shape still exists, so that the compound does not keep
    // a pointer to a destroyed one.
    if (bodySlot) w.rebuildBody(w.bodies.recs[bodySlot - 1]);
    w.colliders.release(w.slotOf(*c));
    --w.colliderCount;
    return true;
}

bool PhysicsWorld::isValid(ColliderId id) const { return impl_->colliders.find(id.value) >= 0; }

// The pose is relative to the body for an attached collider and in world space for a free one.
bool PhysicsWorld::setColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "setColliderPose");
    if (!c) return false;
    if (!finite(position) || !finite(scale) || !normalised(rotation)) {
        Log::error(
            fmt::format("physics: setColliderPose: collider {} got a position, rotation or scale that is "
                        "not finite",
                        id.value));
        return false;
    }
    // Compared after normalising, and exactly. Setting the same pose again costs no rescaling or
    // body rebuild.
    if (c->pose.position == position && c->pose.rotation == rotation && c->scale == scale) return true;
    c->pose = {position, rotation};
    c->scale = scale;
    w.applyScaling(*c);
    // An enabled, non-trigger collider is part of its body's compound, so moving it means a
    // rebuild. Others on a body, and free ones, only have their own objects moved.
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
    w.syncMembership(*c);
    // Triggers are left out of the compound, so the change adds a part to the body or takes one
    // away.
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
    w.syncMembership(*c);
    if (c->body) w.rebuildBody(w.bodies.recs[c->body - 1]);
    return true;
}

// Moves a collider to another body, or frees it when the body id is empty. Every check comes
// before the first change, so a refusal leaves the old link whole.
bool PhysicsWorld::attachCollider(ColliderId id, BodyId bodyId) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id, "attachCollider");
    if (!c) return false;
    int64_t target = 0;
    if (bodyId) {
        target = w.bodies.find(bodyId.value);
        if (target < 0) {
            Log::error(fmt::format("physics: attachCollider: body id {} is stale", bodyId.value));
            return false;
        }
        if (isTerrain(c->kind)) {
            Log::error(
                fmt::format("physics: attachCollider: a {} collider is static terrain and cannot belong to a "
                            "body",
                            kindName(c->kind)));
            return false;
        }
        // From here target is coded like ColliderRec::body: slot + 1, or 0 for none.
        ++target;
    }
    if (c->body == static_cast<uint32_t>(target)) return true;
    uint32_t old = c->body;
    w.detach(*c);
    // The old body drops the shape from its compound before the new one takes it up.
    if (old) w.rebuildBody(w.bodies.recs[old - 1]);
    if (target) {
        BodyRec& b = w.bodies.recs[static_cast<size_t>(target - 1)];
        // After detach() the pose is taken as a world pose; this makes it relative, so the
        // collider stays where it is. With an unrotated body at (10, 0, 0), a collider at (12, 0,
        // 0) gets (2, 0, 0).
        c->pose = toPose(b.rb->getWorldTransform().inverse() * toBt(c->pose));
        c->body = static_cast<uint32_t>(target);
        b.colliders.push_back(w.slotOf(*c));
        w.syncMembership(*c);  // an attached collider has no static object of its own
        w.rebuildBody(b);
    } else {
        w.syncMembership(*c);
        w.placeCollider(*c);
    }
    return true;
}

// A bad id also gives 0, which is a valid layer; isValid() tells the two apart.
int PhysicsWorld::layer(ColliderId id) const {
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
    // The id is built from the body slot's current generation; a free collider gives an empty id.
    return c ? impl_->bodyIdOf(*c) : BodyId{};
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount; }

}  // namespace engine
