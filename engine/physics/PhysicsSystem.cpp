#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

Rigidbody* bodyFor(const Collider& c) {
    Rigidbody* b = c.attachedRigidbody();
    return b && b->physicsId() ? b : nullptr;
}

Rigidbody* bodyOf(HandleId id) {
    auto* comp = static_cast<Component*>(HandleTable::get(id));
    return comp ? dynamic_cast<Rigidbody*>(comp) : nullptr;
}

// The collider's pose as the physics world wants it: world pose when free, relative to the
// body's object when attached.
Pose poseFor(const Collider& c, const Rigidbody* body) {
    const SceneObject& o = c.object();
    if (!body) return {o.position(), o.rotation()};
    const SceneObject& b = body->object();
    if (&b == &o) return {};
    const glm::quat inv = glm::inverse(b.rotation());
    return {inv * (o.position() - b.position()), glm::normalize(inv * o.rotation())};
}

bool moved(glm::vec3 a, glm::vec3 b, glm::quat qa, glm::quat qb) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) > 1e-10f || std::fabs(glm::dot(qa, qb)) < 1.f - 1e-7f;
}

template <class T>
void eraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

}  // namespace

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system (a world torn down around them) must not point into it.
    for (Collider* c : colliders_) {
        c->id_ = {};
        c->registered_ = false;
    }
    for (Rigidbody* b : bodies_) {
        b->id_ = {};
        b->registered_ = false;
    }
}

uint64_t PhysicsSystem::pack(HandleId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

Collider* PhysicsSystem::colliderOf(uint64_t userData) const {
    const HandleId id{static_cast<uint32_t>(userData >> 32), static_cast<uint32_t>(userData)};
    auto* comp = static_cast<Component*>(HandleTable::get(id));
    auto* c = comp ? dynamic_cast<Collider*>(comp) : nullptr;
    return c && c->registered_ && c->id_ ? c : nullptr;
}

void PhysicsSystem::add(Collider* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->built_ = false;
    colliders_.push_back(c);
    pending_ = true;
}

void PhysicsSystem::remove(Collider* c) {
    if (!c->registered_) return;
    destroyCollider(*c);
    c->registered_ = false;
    eraseOne(colliders_, c);
}

void PhysicsSystem::add(Rigidbody* b) {
    if (b->registered_) return;
    b->registered_ = true;
    b->built_ = false;
    bodies_.push_back(b);
    pending_ = true;
}

void PhysicsSystem::remove(Rigidbody* b) {
    if (!b->registered_) return;
    if (b->id_) physics_.removeBody(b->id_);  // its colliders stay, as free colliders
    b->id_ = {};
    b->registered_ = false;
    eraseOne(bodies_, b);
    attachmentsDirty_ = true;
}

void PhysicsSystem::createBody(Rigidbody& b) {
    BodyDef def;
    def.mass = b.mass;
    def.isKinematic = b.isKinematic;
    def.useGravity = b.useGravity;
    def.pose = {b.object().position(), b.object().rotation()};
    b.id_ = physics_.addBody(def);  // a bad mass logs why and gives none
    b.built_ = true;
    b.builtMass_ = b.mass;
    b.appliedKinematic_ = b.isKinematic;
    b.appliedGravity_ = b.useGravity;
    b.writtenPosition_ = def.pose.position;
    b.writtenRotation_ = def.pose.rotation;
    attachmentsDirty_ = true;
}

void PhysicsSystem::rebuildBody(Rigidbody& b) {
    if (b.id_) physics_.removeBody(b.id_);
    b.id_ = {};
    createBody(b);
}

void PhysicsSystem::createCollider(Collider& c) {
    Rigidbody* body = bodyFor(c);
    ColliderDef def;
    def.shape = c.shape();
    def.centre = c.center;
    def.isTrigger = c.isTrigger;
    def.layer = c.object().layer();
    def.userData = pack(c.handleId());
    def.body = body ? body->physicsId() : BodyId{};
    def.pose = poseFor(c, body);
    def.scale = c.object().lossyScale();
    c.id_ = physics_.addCollider(def);  // a bad shape logs why and gives none
    c.built_ = true;
    c.posePushed_ = false;
    c.builtKey_ = c.shapeKey();
    c.appliedCenter_ = c.center;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedLayer_ = def.layer;
    c.body_ = body && c.id_ ? body->handleId() : HandleId{};
}

void PhysicsSystem::destroyCollider(Collider& c) {
    if (c.id_) physics_.removeCollider(c.id_);
    c.id_ = {};
    c.body_ = {};
    c.built_ = false;
}

void PhysicsSystem::createPending() {
    if (pending_) {
        pending_ = false;
        for (Rigidbody* b : bodies_)
            if (!b->built_) createBody(*b);
        for (Collider* c : colliders_)
            if (!c->built_) createCollider(*c);
    }
    if (attachmentsDirty_) refreshAttachments();
}

void PhysicsSystem::refreshAttachments() {
    attachmentsDirty_ = false;
    for (Collider* c : colliders_) {
        if (!c->id_) continue;
        Rigidbody* body = bodyFor(*c);
        const HandleId want = body ? body->handleId() : HandleId{};
        if (want == c->body_) continue;
        physics_.attachCollider(c->id_, body ? body->physicsId() : BodyId{});
        c->body_ = want;
        c->posePushed_ = false;  // its pose is now taken relative to another body
        const Pose p = poseFor(*c, body);
        physics_.setColliderPose(c->id_, p.position, p.rotation, c->object().lossyScale());
    }
}

void PhysicsSystem::syncCollider(Collider& c) {
    if (!c.built_ || c.shapeKey() != c.builtKey_ || c.center != c.appliedCenter_) {
        destroyCollider(c);
        createCollider(c);
        return;
    }
    if (!c.id_) return;
    if (c.isTrigger != c.appliedTrigger_) {
        physics_.setTrigger(c.id_, c.isTrigger);
        c.appliedTrigger_ = c.isTrigger;
    }
    const int layer = c.object().layer();
    if (layer != c.appliedLayer_) {
        physics_.setLayer(c.id_, layer);
        c.appliedLayer_ = layer;
    }
    const Pose p = poseFor(c, bodyOf(c.body_));
    const glm::vec3 scale = c.object().lossyScale();
    if (c.posePushed_ && scale == c.pushedScale_ && !moved(p.position, c.pushedPosition_, p.rotation, c.pushedRotation_))
        return;
    physics_.setColliderPose(c.id_, p.position, p.rotation, scale);
    c.posePushed_ = true;
    c.pushedPosition_ = p.position;
    c.pushedRotation_ = p.rotation;
    c.pushedScale_ = scale;
}

void PhysicsSystem::syncBodyBeforeStep(Rigidbody& b) {
    if (!b.built_ || b.mass != b.builtMass_) {
        rebuildBody(b);
        return;
    }
    if (!b.id_) return;
    if (b.useGravity != b.appliedGravity_) {
        physics_.setUseGravity(b.id_, b.useGravity);
        b.appliedGravity_ = b.useGravity;
    }
    if (b.isKinematic != b.appliedKinematic_) b.setKinematic(b.isKinematic);
    const glm::vec3 pos = b.object().position();
    const glm::quat rot = b.object().rotation();
    // Kinematic bodies follow their object, a dynamic one when game code moved it; unmoved, nothing.
    if (moved(pos, b.writtenPosition_, rot, b.writtenRotation_)) {
        physics_.setBodyPose(b.id_, pos, glm::normalize(rot));
        b.writtenPosition_ = pos;
        b.writtenRotation_ = rot;
    }
}

void PhysicsSystem::sync() {
    createPending();
    for (size_t i = 0; i < bodies_.size(); ++i) syncBodyBeforeStep(*bodies_[i]);
    if (attachmentsDirty_) refreshAttachments();  // a rebuilt body takes its colliders back
    for (Collider* c : colliders_) syncCollider(*c);
}

bool PhysicsSystem::onlyQueriesSee(const Rigidbody& b) const {
    return b.built_ && b.id_ && b.mass == b.builtMass_ && b.useGravity == b.appliedGravity_ &&
           b.isKinematic == b.appliedKinematic_ && b.appliedKinematic_ && !physics_.isSimulated(b.id_);
}

void PhysicsSystem::syncForStep() {
    createPending();
    for (Rigidbody* b : bodies_)
        if (!onlyQueriesSee(*b)) syncBodyBeforeStep(*b);
    if (attachmentsDirty_) refreshAttachments();
    for (Collider* c : colliders_) {
        // A collider on such a body can only change the step by turning solid or changing shape.
        const Rigidbody* body = c->body_.index ? bodyOf(c->body_) : nullptr;
        if (body && c->built_ && c->id_ && onlyQueriesSee(*body) && c->isTrigger == c->appliedTrigger_ &&
            c->shapeKey() == c->builtKey_ && c->center == c->appliedCenter_)
            continue;
        syncCollider(*c);
    }
}

void PhysicsSystem::syncForQuery() {
    if (Time::frameCount() != queriedFrame_) {
        queriedFrame_ = Time::frameCount();
        sync();
    } else {
        createPending();
    }
}

void PhysicsSystem::beforeFrame(World&) {
    syncForStep();
    physics_.step(Time::delta());
    for (Rigidbody* b : bodies_) {
        if (!b->id_ || b->appliedKinematic_) continue;
        const Pose p = physics_.bodyPose(b->id_);
        SceneObject& o = b->object();
        o.setPosition(p.position);
        o.setRotation(p.rotation);
        b->writtenPosition_ = o.position();
        b->writtenRotation_ = o.rotation();
    }
    // Dynamic bodies carried their colliders; the frame's first query pushes whatever moves next.
    queriedFrame_ = UINT64_MAX;
}

}  // namespace engine
