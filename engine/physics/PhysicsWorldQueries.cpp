// Sphere overlaps and rays against the query world, with the nearest-first walk of its tree that
// the closest-hit ray takes. The hot paths of the game's queries stay together here.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::ColliderRec;
using physics_detail::finite;
using physics_detail::isTerrain;
using physics_detail::RawRayHit;
using physics_detail::ShapeKind;
using physics_detail::toBt;
using physics_detail::toGlm;

namespace {

constexpr float kMaxRayLength = 10000.0f;  // metres; float precision is gone beyond this
constexpr float kMinProbeRadius = 1e-4f;   // a zero-radius overlap is a point test

// The filter shared by overlaps and rays. A group of 8 passes a mask of 12, since they have a bit
// in common, and fails a mask of 3. The cast makes the top bit an ordinary one instead of a sign.
bool passes(const btBroadphaseProxy* proxy, uint32_t mask, bool includeTriggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // A second user index other than 0 marks a trigger.
    return includeTriggers || obj->getUserIndex2() == 0;
}

// Collects the broadphase candidates of an overlap that pass the layer and trigger filters.
struct CandidateCallback : btBroadphaseAabbCallback {
    uint32_t mask = 0;
    bool includeTriggers = true;
    // Borrowed from the caller, who must set it before the test runs.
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
        // Bullet can report contacts that are still a small distance apart; only contact or
        // penetration counts as a touch.
        if (cp.getDistance() <= 0) touched = true;
        return 0;
    }
};

// Projects p onto the segment and clamps to its ends. With a = (0, 0, 0), b = (0, 2, 0) and p =
// (3, 5, 0), t is 10 / 4, clamped to 1, so the nearest point is b and the result 18. A segment of
// no length is treated as the point a.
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
    // Slot -1 means that nothing has been hit.
    RawRayHit best{-1, 1.0f, glm::vec3(0.0f)};
    std::vector<RawRayHit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, includeTriggers); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the object's own space; the basis turns it into world
        // space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RawRayHit hit{r.m_collisionObject->getUserIndex(), static_cast<float>(r.m_hitFraction), toGlm(n)};
        m_collisionObject = r.m_collisionObject;
        if (!all) {
            // Storing and returning the fraction shortens the ray for the rest of the walk, so
            // later triangles count only if they are nearer.
            m_closestHitFraction = r.m_hitFraction;
            best = hit;
            return r.m_hitFraction;
        }
        hits->push_back(hit);
        return m_closestHitFraction;
    }
};

}  // namespace

// Works in two phases: the query tree yields colliders whose boxes meet the sphere's box, then a
// test for each kind decides. Touching exactly counts as overlap, and the hits come in tree order,
// not by distance.
size_t PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderHit>& out,
                                   bool includeTriggers) {
    // Cleared before the checks, so a refused call does not leave the previous hits behind.
    out.clear();
    Impl& w = *impl_;
    if (!finite(centre) || !finite(radius) || radius < 0) {
        Log::error(fmt::format("physics: overlapSphere: centre ({}, {}, {}) radius {} is not a sphere", centre.x,
                               centre.y, centre.z, radius));
        return 0;
    }
    // Placed after the checks, so a bad sphere is logged even with an empty mask.
    if (layerMask == 0) return 0;
    const btScalar r = std::max(radius, kMinProbeRadius);
    const btVector3 c = toBt(centre);
    // raycastAll() fills the same scratch vector, so two such queries on one world must not run at
    // the same time.
    std::vector<int>& candidates = w.overlapScratch;
    candidates.clear();
    CandidateCallback collect;
    collect.mask = layerMask;
    collect.includeTriggers = includeTriggers;
    collect.found = &candidates;
    // Must run before the tree is walked. It rebuilds after at least 64 inserts that make up a
    // quarter of the colliders: 64 new ones among 256 trigger it, among 257 they do not.
    w.tidyQueryTree();
    // The box is larger than the sphere: for radius 1 it holds the corner point (0.9, 0.9, 0.9),
    // which is about 1.56 from the centre. Hence the exact tests below.
    w.queryBroadphase.aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), collect);

    // Exact tests for the primitives: Bullet's general convex path (GJK and EPA) costs several
    // times more and is no more exact.
    for (int slot : candidates) {
        const ColliderRec& rec = w.colliders.recs[static_cast<size_t>(slot)];
        const btTransform& t = rec.query->getWorldTransform();
        bool touches = false;
        switch (rec.kind) {
            case ShapeKind::Sphere: {
                // getRadius() already includes the scaling. Squared values spare a root: radii 1
                // and 2 touch up to a squared distance of 9.
                btScalar reach = r + static_cast<const btSphereShape*>(rec.shape.get())->getRadius();
                touches = (c - t.getOrigin()).length2() <= reach * reach;
                break;
            }
            case ShapeKind::Box: {
                // Bullet stores a box shrunk by its collision margin, so the margin is needed to
                // get the full size.
                btVector3 h = static_cast<const btBoxShape*>(rec.shape.get())->getHalfExtentsWithMargin();
                // In the box's own frame, clamping the centre to the half extents gives the
                // nearest point of the box. For half extents of 1 and a centre at (3, 0.5, 0) that
                // is (1, 0.5, 0), so a radius of 2 just touches. A centre inside is its own
                // nearest point, at distance 0.
                btVector3 local = t.invXform(c);
                btVector3 nearest(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                                  btClamped(local.z(), -h.z(), h.z()));
                touches = (local - nearest).length2() <= r * r;
                break;
            }
            case ShapeKind::Capsule: {
                auto* cap = static_cast<const btCapsuleShape*>(rec.shape.get());
                // The half height leaves out the round ends, so the segment runs between the
                // centres of the two caps, and a capsule is all points within the radius of it.
                btVector3 axis = t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
                btScalar reach = r + cap->getRadius();
                touches = distanceSqToSegment(c, t.getOrigin() - axis, t.getOrigin() + axis) <= reach * reach;
                break;
            }
            case ShapeKind::HeightField:
            case ShapeKind::TriangleMesh: {
                // The probe objects are kept in Impl and still hold the last query's values, so
                // radius and position are set anew each time.
                w.probeShape.setUnscaledRadius(r);
                w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
                TouchCallback touch;
                w.queryWorld.contactPairTest(&w.probe, rec.query.get(), touch);
                touches = touch.touched;
                break;
            }
        }
        if (touches)
            out.push_back({ColliderId{w.colliders.idOf(static_cast<uint32_t>(slot))}, rec.userData, w.bodyIdOf(rec)});
    }
    return out.size();
}

// Allocates a new vector for its result; callers that query often can pass their own to the other
// overload and reuse its capacity.
std::vector<ColliderHit> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                                     bool includeTriggers) {
    std::vector<ColliderHit> out;
    overlapSphere(centre, radius, layerMask, out, includeTriggers);
    return out;
}

namespace {

// Filled only when setUpRay() returns true: dir then has unit length, and length is in metres,
// above 0 and at most kMaxRayLength.
struct RaySetup {
    glm::vec3 dir{0.0f};
    float length = 0.0f;
};

// Checks a ray and clamps its length; false when it cannot hit anything.
bool setUpRay(const char* what, glm::vec3 origin, glm::vec3 direction, float maxDistance, RaySetup& ray) {
    float len = glm::length(direction);
    // A direction this short cannot be normalised reliably. NaN needs its own test, since it would
    // slip past the comparison with 0 below; an infinite distance is allowed and gets clamped.
    if (!finite(origin) || !finite(direction) || len < 1e-6f || std::isnan(maxDistance)) {
        Log::error(fmt::format("physics: {}: ray from ({}, {}, {}) along ({}, {}, {}) for {} m is not a ray", what,
                               origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, maxDistance));
        return false;
    }
    // A ray of no length is an ordinary miss, so nothing is logged.
    if (maxDistance <= 0) return false;
    // The distance counts metres, not multiples of the direction: (0, 0, 5) for 20 gives the
    // direction (0, 0, 1) and the length 20.
    ray.dir = direction / len;
    ray.length = std::min(maxDistance, kMaxRayLength);
    return true;
}

}  // namespace

// Turns a slot and a fraction into the public hit. The length must be the one the fraction was
// measured against: 0.25 of 40 m is 10 m from the origin.
RayHit PhysicsWorld::Impl::rayHit(int slot, float fraction, glm::vec3 normal, glm::vec3 origin, glm::vec3 dir,
                                  float length) const {
    const Impl& w = *this;
    const ColliderRec& c = w.colliders.recs[static_cast<size_t>(slot)];
    RayHit hit;
    hit.collider = ColliderId{w.colliders.idOf(static_cast<uint32_t>(slot))};
    hit.userData = c.userData;
    hit.body = w.bodyIdOf(c);
    hit.distance = fraction * length;
    hit.point = origin + dir * hit.distance;
    float nl = glm::length(normal);
    // A normal too short to normalise is replaced by one that faces straight back along the ray.
    hit.normal = nl > 1e-6f ? normal / nl : -dir;
    // Makes the normal face the side the ray came from, for example when a terrain triangle is
    // struck from behind.
    if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
    return hit;
}

namespace {

// Broadphase candidates along a ray that pass the layer and trigger filters.
struct RayCandidates : btBroadphaseRayCallback {
    uint32_t mask = 0;
    bool includeTriggers = true;
    std::vector<int>* found = nullptr;

    // Prepares the values Bullet's tree walk reads from the callback. The two points must differ,
    // or there is no direction to normalise; setUpRay() sees to that by refusing rays of no
    // length.
    RayCandidates(const btVector3& from, const btVector3& to) {
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero.
            m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            // The sign picks which of a box's two planes on this axis the ray meets first.
            m_signs[i] = m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
        }
        // As d has unit length, this is the length of the ray, beyond which boxes are skipped.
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
    // Solves t * t + 2 * b * t + c = 0, which holds for a unit direction only. From (0, 0, -5)
    // along +z towards a sphere of radius 2 at the origin, c is 21, b is -5 and disc is 4, so t is
    // 3.
    const btVector3 oc = o - centre;
    const btScalar c = oc.length2() - r * r;
    if (c <= 0) return false;
    const btScalar b = oc.dot(d);
    const btScalar disc = b * b - c;
    // A negative disc means that the line passes by; a positive b, with the start outside, means
    // that the sphere lies behind.
    if (disc < 0 || b > 0) return false;
    // The smaller root is where the ray goes in; the larger one is where it comes out.
    t = -b - std::sqrt(disc);
    return true;
}

// The first point where a ray from outside enters the collider's primitive, with the surface normal.
bool rayEntersPrimitive(const ColliderRec& rec, const btVector3& o, const btVector3& d, btScalar& t, btVector3& n) {
    const btTransform& tr = rec.query->getWorldTransform();
    switch (rec.kind) {
        case ShapeKind::Sphere: {
            const btScalar r = static_cast<const btSphereShape*>(rec.shape.get())->getRadius();
            if (!rayEntersSphere(o, d, tr.getOrigin(), r, t)) return false;
            // The offset from the centre has length r, so dividing by r gives a unit normal.
            n = (o + d * t - tr.getOrigin()) / r;
            return true;
        }
        case ShapeKind::Box: {
            const btVector3 h = static_cast<const btBoxShape*>(rec.shape.get())->getHalfExtentsWithMargin();
            const btVector3 lo = tr.invXform(o);
            // Directions are only rotated, and the transpose is the inverse of a rotation. The
            // length does not change, so distances found in the box's frame hold in the world too.
            const btVector3 ld = tr.getBasis().transpose() * d;
            btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
            int axis = -1;
            bool inside = true;
            // Each axis bounds the ray between two planes; the ray is in the box from the latest
            // entry to the earliest exit. For half extents of 1, from (-4, 0, 0) along +x, x gives
            // 3 and 5 while y and z are parallel and set no bound, so the ray enters at 3 through
            // an x face.
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(lo[i]) > h[i]) inside = false;
                if (std::fabs(ld[i]) < btScalar(1e-12)) {
                    if (std::fabs(lo[i]) > h[i]) return false;  // parallel and outside this slab
                    continue;
                }
                btScalar t0 = (-h[i] - lo[i]) / ld[i], t1 = (h[i] - lo[i]) / ld[i];
                if (t0 > t1) std::swap(t0, t1);
                // The axis entered last owns the face that is struck. On a tie, as at an edge, the
                // earlier axis keeps it.
                if (t0 > enter) {
                    enter = t0;
                    axis = i;
                }
                exit = std::min(exit, t1);
            }
            // Rejects a start inside, as for the sphere, then a ray that leaves one pair of planes
            // before it enters another, and a box behind the start.
            if (inside || axis < 0 || enter > exit || enter < 0) return false;
            btVector3 local(0, 0, 0);
            // The struck face looks against the travel: a ray moving along +x gets the normal -x.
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
            // Stands for "no entry yet"; the side and both ends compete for the smallest distance.
            btScalar best = BT_LARGE_FLOAT;
            // The side: a ray against the infinite cylinder, kept between the two ends.
            const btVector3 ba = b - a, oa = o - a;
            // The terms are left multiplied by the squared axis length, so that the axis need not
            // be normalised.
            const btScalar baba = ba.length2(), bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa);
            const btScalar qa = baba - bard * bard;
            // False when the ray runs along the axis, where the division by qa would break down,
            // and also for a core of no length. In both cases the ends alone decide.
            if (qa > btScalar(1e-9) * baba) {
                // Example: a = (0, -1, 0), b = (0, 1, 0), r = 1, from (-5, 0, 0) along +x. Then qa
                // is 4, qb is -20, qc is 96 and disc is 16, so ts is (20 - 4) / 4 = 4.
                const btScalar qb = baba * rdoa - baoa * bard;
                const btScalar qc = baba * oa.length2() - baoa * baoa - r * r * baba;
                const btScalar disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    const btScalar ts = (-qb - std::sqrt(disc)) / qa;
                    // The place along the axis, running from 0 at a to baba at b. Outside that
                    // range the ray has met the endless cylinder beyond the capsule's side, and
                    // this entry does not count.
                    const btScalar y = baoa + ts * bard;
                    if (ts >= 0 && y > 0 && y < baba) best = ts;
                }
            }
            // The ends.
            for (const btVector3* end : {&a, &b}) {
                // Written only when rayEntersSphere() succeeds, so it must not be read before that
                // test. An entry on the part of an end sphere buried in the capsule loses to the
                // earlier one on the side.
                btScalar te;
                if (rayEntersSphere(o, d, *end, r, te) && te < best) best = te;
            }
            if (best == BT_LARGE_FLOAT) return false;
            t = best;
            const btVector3 p = o + d * t;
            // Finds the nearest point of the core; the normal runs from there to the hit and has
            // length r before the division. A core of no length uses a.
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

// Applies no layer or trigger filter, so callers must have done that. The fraction is a share of
// length, which must be above 0: an entry at 5 m on a 20 m ray gives 0.25.
bool PhysicsWorld::Impl::rayTestCollider(int slot, const btVector3& from, const btVector3& dir, btScalar length,
                                         RawRayHit& hit) {
    const ColliderRec& rec = colliders.recs[static_cast<size_t>(slot)];
    if (isTerrain(rec.kind)) {
        // Bullet's own triangle walk, against this collider alone.
        RayCallback cb;
        const btVector3 to = from + dir * length;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), rec.query.get(), rec.shape.get(),
                                        rec.query->getWorldTransform(), cb);
        // The callback's slot stays -1 unless a triangle was struck.
        if (cb.best.slot < 0) return false;
        hit = {slot, cb.best.fraction, cb.best.normal};
        return true;
    }
    btScalar t;
    btVector3 n;
    // The order matters: t and n are set only when the first test succeeds. An entry past the end
    // of the ray is a miss.
    if (!rayEntersPrimitive(rec, from, dir, t, n) || t > length) return false;
    hit = {slot, static_cast<float>(t / length), toGlm(n)};
    return true;
}

// Walks both broadphase trees nearest box first and skips every box that starts beyond the best hit
// so far: the cost follows the tree's depth and what lies near the ray before its first hit, not
// the level's size or the ray's length.
void PhysicsWorld::Impl::closestAlongRay(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask,
                                         bool includeTriggers, RawRayHit& best) {
    // The caller passes in the hit to beat, and best changes only when a nearer one is found. The
    // direction must have unit length, so that box entries come out in metres like limit.
    btVector3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    btScalar limit = length;  // metres to the best hit so far
    // Where the ray enters the box, if it does before `limit`.
    auto entry = [&](const btDbvtVolume& box, btScalar& t) {
        // Starting at 0 gives a box around the origin the entry 0. Reading limit at each call
        // makes the test stricter as hits come in: at a limit of 50, a box from 60 to 70 m ahead
        // is refused.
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
    // Bullet keeps two trees, one for objects moved lately and one for those at rest, so both must
    // be searched.
    for (const btDbvt& tree : queryBroadphase.m_sets) {
        btScalar t;
        if (tree.m_root && entry(tree.m_root->volume, t)) rayStack.emplace_back(tree.m_root, t);
    }
    // The nearer root on top.
    if (rayStack.size() == 2 && rayStack[0].second < rayStack[1].second) std::swap(rayStack[0], rayStack[1]);
    // Totals for rayWork(): rays cast, boxes visited and colliders tested exactly.
    ++rayWork.rays;
    while (!rayStack.empty()) {
        const auto [node, at] = rayStack.back();
        rayStack.pop_back();
        // The box was pushed under an older limit: one entered at 30 m is dropped here if a hit at
        // 12 m has turned up since.
        if (at > limit) continue;  // the best hit so far lies before this box
        ++rayWork.nodes;
        if (node->isleaf()) {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            if (!passes(proxy, mask, includeTriggers)) continue;
            ++rayWork.colliders;
            const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
            RawRayHit hit;
            // The strict comparison keeps the first hit found when two lie equally far.
            if (rayTestCollider(slot, from, dir, length, hit) && hit.fraction < best.fraction) {
                best = hit;
                // From a fraction back to metres: 0.3 of a 100 m ray brings the limit to about 30.
                limit = std::min(limit, hit.fraction * length);
            }
            continue;
        }
        btScalar t0 = 0, t1 = 0;
        // A child that the ray misses, or enters beyond limit, is not pushed, which drops its
        // whole subtree.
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

// Counts the work of closestAlongRay(); raycastAll() takes another path and does not add to it.
PhysicsWorld::RayWork PhysicsWorld::rayWork() const { return impl_->rayWork; }

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool includeTriggers) {
    RaySetup ray;
    // The ray is checked before the mask, so a bad one is logged even when no layer is asked for.
    if (!setUpRay("raycast", origin, direction, maxDistance, ray) || layerMask == 0) return std::nullopt;
    Impl& w = *impl_;
    const btVector3 from = toBt(origin), dir = toBt(ray.dir);
    w.tidyQueryTree();
    // Fractions end at 1, so starting at 2 lets a hit at the very end of the ray still beat it.
    RawRayHit best{-1, 2.0f, glm::vec3(0.0f)};
    w.closestAlongRay(from, dir, ray.length, layerMask, includeTriggers, best);
    if (best.slot < 0) return std::nullopt;
    return w.rayHit(best.slot, best.fraction, best.normal, origin, ray.dir, ray.length);
}

// Gives at most one hit for each collider, terrain included, ordered from near to far.
size_t PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                std::vector<RayHit>& out, bool includeTriggers) {
    out.clear();
    RaySetup ray;
    if (!setUpRay("raycastAll", origin, direction, maxDistance, ray) || layerMask == 0) return 0;
    Impl& w = *impl_;
    const btVector3 from = toBt(origin), dir = toBt(ray.dir), to = from + dir * ray.length;
    // Shares overlapSphere()'s scratch vector; its slots are used up before this call returns.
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
        RawRayHit hit;
        if (w.rayTestCollider(slot, from, dir, ray.length, hit)) raw.push_back(hit);
    }
    // Candidates come in tree order. Equal fractions are ordered by slot, so the result does not
    // depend on how the tree is built.
    std::sort(raw.begin(), raw.end(), [](const RawRayHit& a, const RawRayHit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot < b.slot;
    });
    for (const RawRayHit& h : raw) out.push_back(w.rayHit(h.slot, h.fraction, h.normal, origin, ray.dir, ray.length));
    return out.size();
}

// Returns a fresh vector for each call; the overload above can reuse the caller's.
std::vector<RayHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             uint32_t layerMask, bool includeTriggers) {
    std::vector<RayHit> out;
    raycastAll(origin, direction, maxDistance, layerMask, out, includeTriggers);
    return out;
}

}  // namespace engine
