#include "engine/physics/PhysicsSystem.h"

#include <bit>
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

// Removes v[i] by moving the last element into its place, as its index says.
template <class T, class IndexOf>
void swapRemove(std::vector<T*>& v, uint32_t i, IndexOf indexOf) {
    T* last = v.back();
    v[i] = last;
    indexOf(*last) = i;
    v.pop_back();
}

// Components lie scattered on the heap: asks for one a few steps ahead of a scan over them.
template <class T>
void prefetchAhead(const std::vector<T*>& v, size_t i) {
    constexpr size_t kAhead = 8;
    if (i + kAhead < v.size()) __builtin_prefetch(v[i + kAhead]);
}

template <class Fn>
void forEachLayer(uint32_t layers, Fn fn) {
    for (uint32_t m = layers; m; m &= m - 1) fn(std::countr_zero(m));
}

}  // namespace

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system (a world torn down around them) must not point into it.
    for (Collider* c : colliders_) {
        c->id_ = {};
        c->body_ = nullptr;
        c->bodyId_ = {};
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
    c->allIndex_ = static_cast<uint32_t>(colliders_.size());
    colliders_.push_back(c);
    listInLayer(*c, c->object().layer());
    pending_ = true;
}

void PhysicsSystem::remove(Collider* c) {
    if (!c->registered_) return;
    destroyCollider(*c);
    c->registered_ = false;
    swapRemove(colliders_, c->allIndex_, [](Collider& o) -> uint32_t& { return o.allIndex_; });
    unlistFromLayer(*c);
}

void PhysicsSystem::listInLayer(Collider& c, int layer) {
    auto& list = layerColliders_[static_cast<size_t>(layer)];
    c.listedLayer_ = layer;
    c.layerIndex_ = static_cast<uint32_t>(list.size());
    list.push_back(&c);
}

void PhysicsSystem::unlistFromLayer(Collider& c) {
    swapRemove(layerColliders_[static_cast<size_t>(c.listedLayer_)], c.layerIndex_,
               [](Collider& o) -> uint32_t& { return o.layerIndex_; });
}

void PhysicsSystem::onLayerChanged(World&, SceneObject& object) {
    const int layer = object.layer();
    for (const auto& comp : object.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->registered_ || c->listedLayer_ == layer) continue;
        unlistFromLayer(*c);
        listInLayer(*c, layer);
        // Off the old layer's queries now; the new layer's next query pushes its pose.
        if (c->id_ && c->appliedLayer_ != layer) {
            physics_.setLayer(c->id_, layer);
            c->appliedLayer_ = layer;
        }
        syncedLayers_ &= ~layerBit(layer);
    }
}

void PhysicsSystem::add(Rigidbody* b) {
    if (b->registered_) return;
    b->registered_ = true;
    b->built_ = false;
    b->index_ = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(b);
    pending_ = true;
}

void PhysicsSystem::remove(Rigidbody* b) {
    if (!b->registered_) return;
    if (b->id_) physics_.removeBody(b->id_);  // its colliders stay, as free colliders
    b->id_ = {};
    b->registered_ = false;
    swapRemove(bodies_, b->index_, [](Rigidbody& o) -> uint32_t& { return o.index_; });
    attachmentsDirty_ = true;  // its colliders still point at it until the next refresh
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
    c.body_ = body && c.id_ ? body : nullptr;
    c.bodyId_ = c.body_ ? body->physicsId() : BodyId{};
}

void PhysicsSystem::destroyCollider(Collider& c) {
    if (c.id_) physics_.removeCollider(c.id_);
    c.id_ = {};
    c.body_ = nullptr;
    c.bodyId_ = {};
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
        // By physics id: a body rebuilt in place (a new mass) let its colliders go free.
        const BodyId want = body ? body->physicsId() : BodyId{};
        c->body_ = body;
        if (want == c->bodyId_) continue;
        physics_.attachCollider(c->id_, want);
        c->bodyId_ = want;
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
    const Pose p = poseFor(c, c.body_);
    const glm::vec3 scale = c.object().lossyScale();
    if (c.posePushed_ && scale == c.pushedScale_ &&
        !moved(p.position, c.pushedPosition_, p.rotation, c.pushedRotation_))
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

bool PhysicsSystem::onlyQueriesSee(Rigidbody& b) const {
    if (!(b.built_ && b.id_ && b.mass == b.builtMass_ && b.useGravity == b.appliedGravity_ &&
          b.isKinematic == b.appliedKinematic_ && b.appliedKinematic_))
        return false;
    // Asking the world is a look-up and two more cache lines per body per frame; its answer
    // holds until some body enters or leaves the simulation.
    if (b.simulatedVersion_ != physics_.simulationVersion()) {
        b.simulated_ = physics_.isSimulated(b.id_);
        b.simulatedVersion_ = physics_.simulationVersion();
    }
    return !b.simulated_;
}

void PhysicsSystem::syncForStep() {
    createPending();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        prefetchAhead(bodies_, i);
        bool queryOnly = onlyQueriesSee(*b);
        if (!queryOnly) {
            syncBodyBeforeStep(*b);
            queryOnly = onlyQueriesSee(*b);
        }
        b->queryOnly_ = queryOnly;
    }
    if (attachmentsDirty_) refreshAttachments();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        prefetchAhead(colliders_, i);
        // A collider on such a body can only change the step by turning solid or changing shape.
        Rigidbody* body = c->body_;
        if (body && body->queryOnly_ && c->built_ && c->id_ && c->isTrigger == c->appliedTrigger_ &&
            c->shapeKey() == c->builtKey_ && c->center == c->appliedCenter_)
            continue;
        syncCollider(*c);
        // Turning solid may have put the body into the simulation: its other colliders follow.
        if (c->body_) c->body_->queryOnly_ = false;
    }
}

void PhysicsSystem::syncForQuery(uint32_t layers) {
    createPending();
    if (Time::frameCount() != syncedFrame_) {
        syncedFrame_ = Time::frameCount();
        syncedLayers_ = 0;
    }
    const uint32_t stale = layers & ~syncedLayers_;
    if (!stale) return;
    syncedLayers_ |= stale;
    syncLayers(stale);
}

void PhysicsSystem::syncLayers(uint32_t layers) {
    ++syncRound_;
    // Bodies first: pushing one places all its colliders, whatever their layer.
    forEachLayer(layers, [&](int layer) {
        const auto& list = layerColliders_[static_cast<size_t>(layer)];
        for (size_t i = 0; i < list.size(); ++i) {
            prefetchAhead(list, i);
            Rigidbody* b = list[i]->body_;
            if (!b || b->syncedRound_ == syncRound_) continue;
            b->syncedRound_ = syncRound_;
            syncBodyBeforeStep(*b);
        }
    });
    if (attachmentsDirty_) refreshAttachments();  // a rebuilt body takes its colliders back
    forEachLayer(layers, [&](int layer) {
        const auto& list = layerColliders_[static_cast<size_t>(layer)];
        for (size_t i = 0; i < list.size(); ++i) {
            prefetchAhead(list, i);
            syncCollider(*list[i]);
        }
    });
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
    // Dynamic bodies carried their colliders; each layer's next query pushes whatever moves next.
    syncedFrame_ = UINT64_MAX;
    syncedLayers_ = 0;
}

}  // namespace engine
