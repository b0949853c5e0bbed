/*
 * Builds the models from primitives in code and caches them by name. A table maps each name to a
 * function that fills an empty Model; the animal functions first call quadruped() for the shared
 * body, legs, head, tail and vitals, then append their own features to those parts. Each function
 * ends with finish(), which measures the geometry, so shapes added after it would be left out of
 * the size. The animator later reads the pivots, the size and the fall side set here, so a change
 * of proportions also changes how an animal moves.
 */
#include "engine/render/data/ModelLibrary.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/data/MeshBuilder.h"

namespace engine {

size_t Model::triangleCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.mesh.triangleCount();
    return n;
}

// Returns a pointer into the parts vector, so adding a part may leave it dangling. Where several
// parts share a role, the first one wins.
ModelPart* Model::part(PartRole role) {
    for (auto& p : parts)
        if (p.role == role) return &p;
    return nullptr;
}

namespace {

using glm::vec3;
using Place = MeshBuilder;

// The common frame of a four-legged animal; the species add their features to the parts.
struct Quadruped {
    // These defaults are overridden field by field in each species function. Quadruped() derives
    // leg positions, pivots and vitals from them, so they must be set before it is called.
    float length = 1.6f;                 // metres, body
    float depth = 0.6f;                  // metres, body top to belly
    float width = 0.5f;                  // metres, body
    float legLength = 0.6f;              // metres, hip to ground
    float legWidth = 0.14f;              // metres
    float headSize = 0.35f;              // metres
    vec3 headOffset{0.f, 0.15f, 0.25f};  // metres from the neck joint to the head's centre
    vec3 color{0.5f};
    vec3 legColor{0.45f};
    vec3 hoofColor{0.15f};
};

// Joint positions and part access shared by quadruped() and the species functions. It points at
// the model but holds its own copy of the proportions, so editing the caller's Quadruped
// afterwards changes nothing here.
struct Frame {
    Model* model;
    Quadruped q;
    // Height of the body's middle above the ground. For the bear, 0.55 m of leg plus half of 0.85
    // m depth gives 0.975 m.
    float bodyY() const { return q.legLength + q.depth * 0.5f; }
    float top() const { return q.legLength + q.depth; }
    // The neck joint lies a fifth of the depth below the back and 5 cm inside the front of the
    // body. As it is also the head part's pivot, the neck turns from within the chest and opens no
    // gap there.
    vec3 neck() const { return {0.f, top() - q.depth * 0.2f, q.length * 0.5f - 0.05f}; }
    vec3 tailRoot() const { return {0.f, top() - q.depth * 0.15f, -q.length * 0.5f}; }
    // These three dereference without a null check and rely on quadruped() having added the role.
    // MeshBuilders made from them keep a reference into the parts vector, so no part may be added
    // while one is in use.
    ModelPart& body() { return *model->part(PartRole::Body); }
    ModelPart& head() { return *model->part(PartRole::Head); }
    ModelPart& tail() { return *model->part(PartRole::Tail); }
    vec3 headCentre() const { return neck() + q.headOffset; }
};

// Replaces the model's parts with seven: body, four legs, head and tail. All of them exist by the
// time it returns, so the species functions can append to their meshes without the vector moving.
Frame quadruped(Model& m, const Quadruped& q) {
    m.animal = true;
    m.parts.clear();
    Frame f{&m, q};
    ModelPart body{PartRole::Body, vec3(0.f), {}};
    MeshBuilder b(body.mesh);
    b.box(Place::place({0.f, f.bodyY(), 0.f}, {q.width, q.depth, q.length}), q.color);
    // Rounded rump and chest so the body is not a plain brick.
    b.sphere(Place::place({0.f, f.bodyY(), -q.length * 0.42f}, {q.width * 1.02f, q.depth * 1.02f, q.depth * 0.9f}),
             q.color, 8, 5);
    b.sphere(Place::place({0.f, f.bodyY(), q.length * 0.42f}, {q.width * 1.04f, q.depth * 1.04f, q.depth * 0.9f}),
             q.color, 8, 5);
    // The builder still refers to the local mesh, so everything for the body must be added before
    // this move. The legs and head below follow the same order.
    m.parts.push_back(std::move(body));

    // Sets the legs in from the flanks. A leg reaches half its width to each side of its centre,
    // so 0.6 leaves a tenth of its width spare: the bear's centre is 0.307 m out and the leg ends
    // at 0.447 m, inside the flank at 0.475 m.
    const float lx = q.width * 0.5f - q.legWidth * 0.6f;
    const float lz = q.length * 0.5f - q.legWidth * 1.2f;
    const struct {
        PartRole role;
        float x, z;
    } legs[] = {{PartRole::LegFrontLeft, -lx, lz},
                {PartRole::LegFrontRight, lx, lz},
                {PartRole::LegBackLeft, -lx, -lz},
                {PartRole::LegBackRight, lx, -lz}};
    for (const auto& l : legs) {
        // The hip pivot is a fifth of the depth above the belly line, and the leg box reaches
        // three tenths above it, so the top of a swinging leg stays hidden in the body.
        ModelPart leg{l.role, vec3(l.x, q.legLength + q.depth * 0.2f, l.z), {}};
        MeshBuilder lb(leg.mesh);
        // Hoof height follows leg length up to a cap of 12 cm: the boar's 0.32 m leg gets 4.8 cm,
        // while the elephant's 1.4 m leg would get 21 cm and is held at 12.
        const float hoof = std::min(0.12f, q.legLength * 0.15f);
        // Centre and height are chosen together so that the box runs from the top of the hoof to
        // legLength + 0.3 * depth, whatever the proportions. Change one expression and the other
        // must follow, or the leg leaves the hoof.
        lb.box(Place::place({l.x, (q.legLength + hoof + q.depth * 0.3f) * 0.5f, l.z},
                            {q.legWidth, q.legLength - hoof + q.depth * 0.3f, q.legWidth * 1.1f}),
               q.legColor);
        lb.box(Place::place({l.x, hoof * 0.5f, l.z + 0.01f}, {q.legWidth * 1.1f, hoof, q.legWidth * 1.25f}),
               q.hoofColor);
        m.parts.push_back(std::move(leg));
    }

    ModelPart head{PartRole::Head, f.neck(), {}};
    MeshBuilder hb(head.mesh);
    const vec3 hc = f.headCentre();
    // The neck belongs to the head part, so it swings with the head. Its lower end starts below
    // and behind the joint, deep in the body, which covers the seam.
    hb.box(Place::between(f.neck() - vec3(0.f, q.depth * 0.15f, 0.05f), hc, q.headSize * 0.75f), q.color);  // neck
    hb.box(Place::place(hc, vec3(q.headSize * 0.85f, q.headSize * 0.8f, q.headSize)), q.color);
    // The eyes are 4 cm cubes on every species, centred just outside the side faces of the head:
    // the centre is at 0.43 of the head size and the face at 0.425, so a little over half of each
    // cube shows.
    const float eyeZ = hc.z + q.headSize * 0.35f;
    for (float s : {-1.f, 1.f})
        hb.box(Place::place({hc.x + s * q.headSize * 0.43f, hc.y + q.headSize * 0.15f, eyeZ}, vec3(0.04f)),
               vec3(0.05f));
    m.parts.push_back(std::move(head));

    ModelPart tail{PartRole::Tail, f.tailRoot(), {}};
    // Added with an empty mesh on purpose: the tail's shape differs by species, but the part and
    // its pivot must exist before f.tail() is used.
    m.parts.push_back(std::move(tail));

    // The vitals, inside the parts drawn above: the head within its box, the heart low in the chest
    // behind the front legs, the lungs above and behind it (the broadside hunter's mark).
    const float chest = std::min(q.width, q.depth);
    // Centres are in model space at rest, not relative to the pivot. Each names the part whose
    // pose moves it, so the head sphere follows the head while heart and lungs stay with the body.
    m.vitals = {
        {Vital::Head, PartRole::Head, hc, q.headSize * 0.45f},
        {Vital::Heart, PartRole::Body, {0.f, f.bodyY() - q.depth * 0.18f, q.length * 0.3f}, chest * 0.2f},
        {Vital::Lungs, PartRole::Body, {0.f, f.bodyY() + q.depth * 0.06f, q.length * 0.2f}, chest * 0.3f},
    };
    return f;
}

// Measures the box around all vertices in the rest pose and stores the side an animal tips over.
// It must run after the last shape is added. The limits start inverted, so a model with no
// vertices is recognised by hi < lo and gets size zero instead of a huge negative one.
void finish(Model& m, float fallSide) {
    vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : m.parts)
        for (const auto& v : p.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    m.size = hi.x >= lo.x ? hi - lo : vec3(0.f);
    // The animals pass half their body width, which lets the flank meet the ground when they fall.
    // The pose code reads this value for animals only.
    m.fallSide = fallSide;
}

// Appends a sloping tail that starts at the tail pivot, so it stays attached as the part turns.
// The end is len * droop down and len * 0.6 back, which makes the tail exactly len long only at
// the default droop of 0.8 (0.8 and 0.6 form a right triangle with 1). The cow's 0.7 with droop
// 1.2 gives about 0.94 m.
void thinTail(Frame& f, float len, float diameter, vec3 color, float droop = 0.8f) {
    MeshBuilder t(f.tail().mesh);
    const vec3 r = f.tailRoot();
    t.cylinder(Place::between(r, r + vec3(0.f, -len * droop, -len * 0.6f), diameter), color, 6);
}

// Shows the pattern the other species share: set the proportions, call quadruped(), append to
// body, head and tail, then finish(). Positions on the head are offsets from headCentre(), so they
// follow a changed headOffset, but their sizes are fixed metres and do not scale with headSize.
void bear(Model& m) {
    Quadruped q;
    q.length = 1.9f, q.depth = 0.85f, q.width = 0.95f, q.legLength = 0.55f, q.legWidth = 0.28f;
    q.headSize = 0.5f, q.headOffset = {0.f, 0.02f, 0.3f};
    q.color = {0.36f, 0.23f, 0.12f}, q.legColor = {0.30f, 0.19f, 0.10f}, q.hoofColor = {0.12f, 0.08f, 0.05f};
    Frame f = quadruped(m, q);
    MeshBuilder b(f.body().mesh);
    // The hump's centre is 5 cm under the back and its half height is 22.5 cm, so it rises 17.5 cm
    // above the back and the rest is buried.
    b.sphere(Place::place({0.f, f.top() - 0.05f, q.length * 0.25f}, {0.8f, 0.45f, 0.7f}), q.color, 8,
             5);  // shoulder hump
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    h.box(Place::place(hc + vec3(0.f, -0.08f, 0.3f), {0.26f, 0.22f, 0.25f}), {0.50f, 0.36f, 0.22f});  // muzzle
    h.box(Place::place(hc + vec3(0.f, -0.02f, 0.43f), {0.1f, 0.08f, 0.04f}), vec3(0.05f));            // nose
    // The factor s mirrors the pair across the centre line. The later species use the same loop
    // for ears, horns and tusks.
    for (float s : {-1.f, 1.f}) h.sphere(Place::place(hc + vec3(s * 0.19f, 0.24f, -0.02f), vec3(0.14f)), q.color, 6, 4);
    thinTail(f, 0.15f, 0.12f, q.color);
    finish(m, q.width * 0.5f);
}

void boar(Model& m) {
    Quadruped q;
    q.length = 1.3f, q.depth = 0.55f, q.width = 0.5f, q.legLength = 0.32f, q.legWidth = 0.12f;
    q.headSize = 0.38f, q.headOffset = {0.f, -0.12f, 0.22f};
    q.color = {0.22f, 0.17f, 0.13f}, q.legColor = {0.17f, 0.13f, 0.10f}, q.hoofColor = vec3(0.07f);
    Frame f = quadruped(m, q);
    MeshBuilder b(f.body().mesh);
    b.box(Place::place({0.f, f.top() + 0.04f, 0.15f}, {0.1f, 0.1f, 0.8f}), {0.12f, 0.09f, 0.07f});  // bristle ridge
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    // A cylinder stands along Y, so the quarter turn about X lays it along Z, pointing forward
    // like the head.
    h.cylinder(Place::place(hc + vec3(0.f, -0.06f, 0.3f), {0.2f, 0.25f, 0.2f}, {90.f, 0.f, 0.f}), {0.35f, 0.25f, 0.22f},
               8);  // snout
    h.cylinder(Place::place(hc + vec3(0.f, -0.06f, 0.43f), {0.18f, 0.02f, 0.16f}, {90.f, 0.f, 0.f}),
               {0.55f, 0.35f, 0.35f}, 8);
    for (float s : {-1.f, 1.f}) {
        // A cone's point is at the second position given to between(), so each tusk starts wide at
        // the snout and tapers outwards and up.
        h.cone(Place::between(hc + vec3(s * 0.1f, -0.12f, 0.3f), hc + vec3(s * 0.16f, 0.05f, 0.38f), 0.05f),
               {0.95f, 0.92f, 0.82f}, 6);  // tusks
        h.cone(Place::between(hc + vec3(s * 0.14f, 0.15f, -0.05f), hc + vec3(s * 0.2f, 0.3f, -0.1f), 0.1f), q.color,
               5);  // ears
    }
    thinTail(f, 0.2f, 0.04f, q.color);
    finish(m, q.width * 0.5f);
}

void cow(Model& m) {
    Quadruped q;
    q.length = 2.0f, q.depth = 0.75f, q.width = 0.7f, q.legLength = 0.7f, q.legWidth = 0.16f;
    q.headSize = 0.42f, q.headOffset = {0.f, 0.12f, 0.3f};
    q.color = {0.93f, 0.93f, 0.9f}, q.legColor = {0.9f, 0.9f, 0.87f}, q.hoofColor = vec3(0.1f);
    Frame f = quadruped(m, q);
    const vec3 black(0.08f);
    MeshBuilder b(f.body().mesh);
    // Black patches just proud of the white body.
    b.box(Place::place({q.width * 0.02f, f.bodyY() + 0.12f, 0.3f}, {q.width + 0.02f, 0.4f, 0.5f}), black);
    b.box(Place::place({-q.width * 0.02f, f.bodyY() - 0.05f, -0.45f}, {q.width + 0.03f, 0.45f, 0.45f}), black);
    b.box(Place::place({0.f, f.top() + 0.005f, -0.1f}, {0.4f, 0.02f, 0.35f}), black);
    // Centred just above the belly line with a half height of 9 cm, so it hangs 7 cm below the
    // belly and the rest is inside the body.
    b.sphere(Place::place({0.f, q.legLength + 0.02f, -0.45f}, {0.3f, 0.18f, 0.3f}), {0.95f, 0.7f, 0.72f}, 6,
             4);  // udder
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    h.box(Place::place(hc + vec3(0.f, 0.05f, 0.05f), {0.44f, 0.25f, 0.3f}), black);
    h.box(Place::place(hc + vec3(0.f, -0.1f, 0.26f), {0.3f, 0.2f, 0.16f}), {0.95f, 0.72f, 0.7f});  // muzzle
    for (float s : {-1.f, 1.f}) {
        h.cone(Place::between(hc + vec3(s * 0.18f, 0.2f, -0.05f), hc + vec3(s * 0.38f, 0.38f, 0.0f), 0.08f),
               {0.92f, 0.88f, 0.7f}, 6);                                                       // horns
        h.box(Place::place(hc + vec3(s * 0.3f, 0.08f, -0.08f), {0.2f, 0.06f, 0.12f}), black);  // ears
    }
    thinTail(f, 0.7f, 0.05f, q.color, 1.2f);
    finish(m, q.width * 0.5f);
}

void elephant(Model& m) {
    Quadruped q;
    q.length = 3.4f, q.depth = 1.6f, q.width = 1.7f, q.legLength = 1.4f, q.legWidth = 0.5f;
    q.headSize = 1.0f, q.headOffset = {0.f, 0.2f, 0.45f};
    q.color = {0.50f, 0.49f, 0.50f}, q.legColor = {0.46f, 0.45f, 0.46f}, q.hoofColor = {0.62f, 0.6f, 0.58f};
    Frame f = quadruped(m, q);
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    // Trunk: three segments curling down.
    const vec3 t0 = hc + vec3(0.f, -0.1f, 0.45f), t1 = t0 + vec3(0.f, -0.7f, 0.25f), t2 = t1 + vec3(0.f, -0.7f, 0.05f),
               t3 = t2 + vec3(0.f, -0.4f, 0.15f);
    // Each segment starts where the previous one ends and is thinner, so the trunk stays joined if
    // one of the points is moved. The last point is about 0.98 m above the ground, so a longer
    // curl has that much room.
    h.cylinder(Place::between(t0, t1, 0.34f), q.color, 8);
    h.cylinder(Place::between(t1, t2, 0.26f), q.color, 8);
    h.cylinder(Place::between(t2, t3, 0.2f), q.color, 8);
    for (float s : {-1.f, 1.f}) {
        // The angle takes the sign of s because a turn about Y must be reversed to mirror it; with
        // one sign for both, the ears would slant the same way.
        h.box(Place::place(hc + vec3(s * 0.7f, -0.05f, -0.15f), {0.08f, 1.0f, 0.8f}, {0.f, s * 25.f, 0.f}),
              {0.55f, 0.47f, 0.48f});  // ears
        h.cone(Place::between(hc + vec3(s * 0.25f, -0.35f, 0.35f), hc + vec3(s * 0.3f, -0.7f, 1.0f), 0.12f),
               {0.95f, 0.93f, 0.85f}, 6);  // tusks
    }
    thinTail(f, 0.9f, 0.08f, q.color, 1.3f);
    finish(m, q.width * 0.5f);
}

void lion(Model& m) {
    Quadruped q;
    q.length = 1.8f, q.depth = 0.6f, q.width = 0.55f, q.legLength = 0.6f, q.legWidth = 0.16f;
    q.headSize = 0.42f, q.headOffset = {0.f, 0.1f, 0.28f};
    q.color = {0.80f, 0.60f, 0.32f}, q.legColor = {0.76f, 0.56f, 0.30f}, q.hoofColor = {0.6f, 0.45f, 0.25f};
    Frame f = quadruped(m, q);
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    const vec3 mane{0.45f, 0.26f, 0.10f};
    // The mane is set back so that the face stays clear: it reaches 0.2 m ahead of the head's
    // centre, and the front of the head box is at 0.21 m. Moving it forward by more than a
    // centimetre would start to cover the face.
    h.sphere(Place::place(hc + vec3(0.f, 0.0f, -0.1f), {0.85f, 0.85f, 0.6f}), mane, 10, 6);
    h.sphere(Place::place(hc + vec3(0.f, -0.25f, -0.25f), {0.6f, 0.6f, 0.5f}), mane, 8, 5);
    h.box(Place::place(hc + vec3(0.f, -0.08f, 0.25f), {0.24f, 0.2f, 0.2f}), {0.88f, 0.72f, 0.48f});  // muzzle
    h.box(Place::place(hc + vec3(0.f, -0.0f, 0.35f), {0.08f, 0.06f, 0.04f}), {0.3f, 0.15f, 0.1f});
    MeshBuilder t(f.tail().mesh);
    // The end point is needed twice, for the tail and for the tuft around it, so this tail is
    // built here and not by thinTail().
    const vec3 r = f.tailRoot(), end = r + vec3(0.f, -0.55f, -0.55f);
    t.cylinder(Place::between(r, end, 0.05f), q.color, 6);
    t.sphere(Place::place(end, vec3(0.12f)), mane, 6, 4);
    finish(m, q.width * 0.5f);
}

void rhino(Model& m) {
    Quadruped q;
    q.length = 2.9f, q.depth = 1.0f, q.width = 1.1f, q.legLength = 0.7f, q.legWidth = 0.3f;
    // The negative height hangs the head below the neck joint, at about 1.3 m against 1.5 m for
    // the joint.
    q.headSize = 0.6f, q.headOffset = {0.f, -0.2f, 0.45f};
    q.color = {0.52f, 0.50f, 0.47f}, q.legColor = {0.48f, 0.46f, 0.43f}, q.hoofColor = vec3(0.3f);
    Frame f = quadruped(m, q);
    MeshBuilder b(f.body().mesh);
    b.sphere(Place::place({0.f, f.top() - 0.1f, q.length * 0.2f}, {0.9f, 0.4f, 0.8f}), q.color, 8, 5);
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    h.box(Place::place(hc + vec3(0.f, -0.1f, 0.4f), {0.45f, 0.38f, 0.4f}), q.color);  // snout
    const vec3 hornColor{0.85f, 0.8f, 0.7f};
    // Both horns start slightly under the surface they grow from, the front one 4 cm inside the
    // snout and the rear one 2 cm inside the head, so no gap shows at their bases.
    h.cone(Place::between(hc + vec3(0.f, 0.05f, 0.5f), hc + vec3(0.f, 0.6f, 0.72f), 0.22f), hornColor, 8);
    h.cone(Place::between(hc + vec3(0.f, 0.22f, 0.22f), hc + vec3(0.f, 0.48f, 0.28f), 0.14f), hornColor, 8);
    for (float s : {-1.f, 1.f})
        h.cone(Place::between(hc + vec3(s * 0.2f, 0.25f, -0.2f), hc + vec3(s * 0.26f, 0.45f, -0.25f), 0.12f), q.color,
               5);
    thinTail(f, 0.45f, 0.05f, q.color, 1.2f);
    finish(m, q.width * 0.5f);
}

void stag(Model& m) {
    Quadruped q;
    q.length = 1.5f, q.depth = 0.55f, q.width = 0.45f, q.legLength = 0.9f, q.legWidth = 0.09f;
    q.headSize = 0.3f, q.headOffset = {0.f, 0.5f, 0.22f};
    q.color = {0.55f, 0.34f, 0.18f}, q.legColor = {0.50f, 0.31f, 0.17f}, q.hoofColor = vec3(0.1f);
    Frame f = quadruped(m, q);
    MeshBuilder b(f.body().mesh);
    b.box(Place::place({0.f, f.bodyY() - 0.05f, -q.length * 0.5f + 0.02f}, {0.3f, 0.3f, 0.06f}),
          {0.92f, 0.88f, 0.8f});  // white rump
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    h.box(Place::place(hc + vec3(0.f, -0.06f, 0.2f), {0.16f, 0.14f, 0.2f}), q.color);
    const vec3 antler{0.86f, 0.8f, 0.66f};
    // Each antler is a chain: base, mid and tip are offsets from one another, so moving the base
    // carries the whole antler. The tips are about 2.68 m up and finish() counts them, so the size
    // that scales the stag's poses includes the antlers.
    for (float s : {-1.f, 1.f}) {
        const vec3 base = hc + vec3(s * 0.08f, 0.14f, -0.03f);
        const vec3 mid = base + vec3(s * 0.25f, 0.35f, -0.1f), tip = mid + vec3(s * 0.1f, 0.35f, 0.05f);
        h.cylinder(Place::between(base, mid, 0.04f), antler, 5);
        h.cylinder(Place::between(mid, tip, 0.035f), antler, 5);
        // The lower tine leaves the beam 40% of the way from base to mid, computed from the two
        // points so that it stays on the beam. The offset there is s * 0.1, 0.14 and -0.04 m from
        // the base.
        h.cylinder(
            Place::between(base + (mid - base) * 0.4f, base + (mid - base) * 0.4f + vec3(0.f, 0.2f, 0.15f), 0.03f),
            antler, 5);
        h.cylinder(Place::between(mid, mid + vec3(-s * 0.05f, 0.22f, 0.15f), 0.03f), antler, 5);
        h.cone(Place::between(hc + vec3(s * 0.12f, 0.1f, -0.08f), hc + vec3(s * 0.3f, 0.15f, -0.12f), 0.09f), q.color,
               5);  // ears
    }
    thinTail(f, 0.12f, 0.06f, q.color);
    finish(m, q.width * 0.5f);
}

void wolf(Model& m) {
    Quadruped q;
    q.length = 1.25f, q.depth = 0.4f, q.width = 0.34f, q.legLength = 0.55f, q.legWidth = 0.09f;
    q.headSize = 0.3f, q.headOffset = {0.f, 0.1f, 0.22f};
    q.color = {0.50f, 0.50f, 0.52f}, q.legColor = {0.45f, 0.45f, 0.47f}, q.hoofColor = vec3(0.3f);
    Frame f = quadruped(m, q);
    MeshBuilder b(f.body().mesh);
    // Narrower than the body and 1 cm below its underside, so the pale colour shows from beneath
    // and not on the flanks.
    b.box(Place::place({0.f, f.bodyY() - 0.12f, 0.1f}, {q.width * 0.9f, 0.18f, 0.8f}),
          {0.75f, 0.75f, 0.75f});  // pale belly
    MeshBuilder h(f.head().mesh);
    const vec3 hc = f.headCentre();
    h.box(Place::place(hc + vec3(0.f, -0.06f, 0.22f), {0.14f, 0.12f, 0.24f}), {0.62f, 0.62f, 0.63f});  // snout
    h.box(Place::place(hc + vec3(0.f, -0.03f, 0.35f), {0.06f, 0.05f, 0.03f}), vec3(0.05f));
    for (float s : {-1.f, 1.f})
        h.cone(Place::between(hc + vec3(s * 0.09f, 0.12f, -0.05f), hc + vec3(s * 0.11f, 0.3f, -0.07f), 0.09f), q.color,
               5);
    MeshBuilder t(f.tail().mesh);
    const vec3 r = f.tailRoot();
    // The root is passed second because that is where a cone's point lies; swapping the two would
    // put the thick end at the body.
    t.cone(Place::between(r + vec3(0.f, -0.45f, -0.35f), r, 0.13f), q.color, 6);  // bushy, tapering to the root
    finish(m, q.width * 0.5f);
}

// One part with the default Body role, and the animal flag stays false, so the pose code leaves it
// in this rest position for every state. The legs stand on y = 0 and overlap the torso by 6 cm.
void player(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    const vec3 cloth{0.25f, 0.32f, 0.22f}, skin{0.85f, 0.66f, 0.52f};
    b.cylinder(Place::place({0.f, 1.1f, 0.f}, {0.5f, 0.8f, 0.35f}), cloth, 10);
    b.box(Place::place({-0.12f, 0.38f, 0.f}, {0.16f, 0.76f, 0.18f}), {0.2f, 0.2f, 0.25f});
    b.box(Place::place({0.12f, 0.38f, 0.f}, {0.16f, 0.76f, 0.18f}), {0.2f, 0.2f, 0.25f});
    b.sphere(Place::place({0.f, 1.68f, 0.f}, vec3(0.3f)), skin, 10, 6);
    b.cylinder(Place::place({0.f, 1.8f, 0.f}, {0.36f, 0.08f, 0.36f}), {0.35f, 0.25f, 0.12f}, 10);  // hat
    m.parts.push_back(std::move(p));
    finish(m, 0.25f);
}

// Weapons: grip at the origin, barrel along +Z. Each gun is read by its outline: a receiver with
// a barrel in front, a magazine below, a stock behind (not on the pistol) and sights on top.
struct GunDef {
    // The table in builders() fills this struct by position. Most fields are floats, so inserting
    // or reordering them would still compile and quietly give the guns wrong shapes.
    float receiverLength;  // metres
    float receiverHeight;
    float barrelLength;
    float barrelDiameter;
    // Used, like the tilt, only by guns with a stock; the pistol's entry leaves both at zero.
    float magazineLength;  // metres below the receiver
    float magazineTilt;    // degrees, forward curve of a rifle magazine
    // Also decides how the magazine is drawn: zero means it sits in the grip and only a base plate
    // shows.
    float stockLength;     // 0: none
    bool woodFurniture;
    bool scope;
    bool foregrip;
    vec3 bodyColor;
};

// Lays out every gun from a few lengths measured from the grip. The receiver runs from a quarter
// of its length behind the origin to three quarters ahead: the rifle's 0.32 m spans z = -0.08 to
// 0.24, and its 0.32 m barrel puts the muzzle at 0.56.
void gun(Model& m, const GunDef& d) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    const vec3 metal{0.14f, 0.14f, 0.16f}, dark{0.08f, 0.08f, 0.09f}, wood{0.45f, 0.27f, 0.13f};
    const vec3 furniture = d.woodFurniture ? wood : d.bodyColor;
    const float w = 0.05f, h = d.receiverHeight;
    const float front = d.receiverLength * 0.75f, back = -d.receiverLength * 0.25f;
    const float top = 0.015f + h;  // top of the receiver
    // Pistol grip, raked back.
    b.box(Place::place({0.f, -0.055f, -0.01f}, {0.034f, 0.12f, 0.05f}, {-15.f, 0.f, 0.f}), furniture);
    // Receiver, with a darker top rail.
    b.box(Place::place({0.f, 0.015f + h * 0.5f, (front + back) * 0.5f}, {w, h, d.receiverLength}), d.bodyColor);
    b.box(Place::place({0.f, top + 0.004f, (front + back) * 0.5f}, {w * 0.6f, 0.008f, d.receiverLength * 0.9f}), dark);
    // Trigger guard.
    b.box(Place::place({0.f, -0.01f, 0.04f}, {0.012f, 0.012f, 0.06f}), dark);
    // Barrel.
    const float barrelY = 0.015f + h * 0.65f;
    const vec3 muzzle(0.f, barrelY, front + d.barrelLength);
    // The barrel starts 2 cm inside the receiver, so the two overlap instead of merely touching.
    b.cylinder(Place::between({0.f, barrelY, front - 0.02f}, muzzle, d.barrelDiameter), metal, 8);
    b.cylinder(Place::between(muzzle - vec3(0.f, 0.f, 0.03f), muzzle, d.barrelDiameter * 1.5f), dark,
               8);  // muzzle brake
    if (d.foregrip)
        b.box(Place::place({0.f, barrelY - 0.01f, front + d.barrelLength * 0.3f},
                           {w * 1.1f, h * 0.8f, d.barrelLength * 0.45f}),
              furniture);
    // Magazine below the receiver, ahead of the grip (in the grip for the pistol).
    if (d.stockLength > 0.f) {
        // The centre is half a length below the receiver's underside at 0.015, so before tilting
        // the top is flush with it whatever the length. The rifle's 0.16 m magazine runs from
        // 0.015 down to -0.145.
        b.box(Place::place({0.f, 0.015f - d.magazineLength * 0.5f, 0.09f}, {0.03f, d.magazineLength, 0.045f},
                           {d.magazineTilt, 0.f, 0.f}),
              dark);
    } else {
        // Tilted by the same -15 degrees as the grip, so that the plate stays in line with its
        // lower end.
        b.box(Place::place({0.f, -0.12f, -0.025f}, {0.028f, 0.03f, 0.042f}, {-15.f, 0.f, 0.f}), dark);  // base plate
    }
    // Stock: a butt behind the receiver with a darker pad.
    if (d.stockLength > 0.f) {
        // The butt fills the space from the receiver's back to stockLength behind it, and the pad
        // sits at that far end. For the rifle, this is z = -0.08 to -0.34.
        const float z = back - d.stockLength * 0.5f;
        b.box(Place::place({0.f, 0.0f, z}, {w * 0.9f, h * 1.1f, d.stockLength}, {6.f, 0.f, 0.f}), furniture);
        b.box(Place::place({0.f, -0.006f, back - d.stockLength}, {w, h * 1.3f, 0.015f}, {6.f, 0.f, 0.f}), dark);
    }
    // Sight line for iron sights, at the middle of the front post; a scope replaces it below. The
    // rifle's receiver top is at 0.08 m, so its line runs at 0.092 m.
    float sight = top + 0.012f;
    if (d.scope) {
        // Scope: a tube on two rings, wider lenses at both ends.
        const float y = top + 0.045f, z0 = back + 0.02f, z1 = front - 0.02f;
        b.cylinder(Place::between({0.f, y, z0}, {0.f, y, z1}, 0.04f), dark, 10);
        b.cylinder(Place::between({0.f, y, z1 - 0.03f}, {0.f, y, z1 + 0.02f}, 0.055f), dark, 10);
        b.cylinder(Place::between({0.f, y, z0 - 0.02f}, {0.f, y, z0 + 0.03f}, 0.05f), dark, 10);
        // A thin disc that projects 1 mm past the front bell (z1 + 0.021 against z1 + 0.02); level
        // with the bell, the two faces would coincide and flicker.
        b.cylinder(Place::between({0.f, y, z1 + 0.019f}, {0.f, y, z1 + 0.021f}, 0.045f), {0.3f, 0.45f, 0.6f},
                   10);  // lens
        // The mounts rise 3 cm from the receiver and the tube's underside is 2.5 cm above it, so
        // they overlap it by 5 mm and the scope does not appear to float.
        for (float z : {z0 + 0.06f, z1 - 0.07f})
            b.box(Place::place({0.f, top + 0.015f, z}, {0.02f, 0.03f, 0.02f}), metal);
        // Sighting goes through the tube's axis, so it must stay equal to the height the tube is
        // built at.
        sight = y;
    } else {
        // Iron sights: a rear notch and a front post.
        b.box(Place::place({0.f, top + 0.01f, back + 0.02f}, {0.03f, 0.02f, 0.012f}), dark);
        b.box(Place::place({0.f, top + 0.012f, front - 0.01f}, {0.008f, 0.024f, 0.008f}), dark);
    }
    m.parts.push_back(std::move(p));
    finish(m, 0.05f);
    m.muzzle = muzzle;
    m.sightHeight = sight;
}

// Centred on the origin like something held in the hand, so half of the body lies below y = 0.
void grenade(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    b.sphere(Place::place({0.f, 0.f, 0.f}, {0.07f, 0.09f, 0.07f}), {0.25f, 0.32f, 0.15f}, 8, 6);
    b.cylinder(Place::place({0.f, 0.055f, 0.f}, {0.03f, 0.03f, 0.03f}), vec3(0.5f), 6);
    b.box(Place::place({0.015f, 0.04f, 0.f}, {0.01f, 0.06f, 0.02f}, {0.f, 0.f, -20.f}), vec3(0.55f));
    m.parts.push_back(std::move(p));
    finish(m, 0.04f);
}

void tree(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    b.cylinder(Place::place({0.f, 1.25f, 0.f}, {0.35f, 2.5f, 0.35f}), {0.36f, 0.24f, 0.13f}, 7);
    const vec3 leaves[] = {{0.13f, 0.36f, 0.14f}, {0.16f, 0.42f, 0.16f}, {0.2f, 0.48f, 0.18f}};
    // Each cone is 1.1 m higher and 0.6 m narrower than the last. With a height of 2 m they span
    // 1.2 to 3.2, 2.3 to 4.3 and 3.4 to 5.4 m, so neighbours overlap and the trunk, which ends at
    // 2.5 m, is covered.
    for (int i = 0; i < 3; ++i)
        b.cone(Place::place({0.f, 2.2f + i * 1.1f, 0.f}, vec3(2.6f - i * 0.6f, 2.0f, 2.6f - i * 0.6f)), leaves[i], 8);
    m.parts.push_back(std::move(p));
    finish(m, 0.3f);
}

void rock(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    b.icosahedron(Place::place({0.f, 0.35f, 0.f}, {1.2f, 0.8f, 1.0f}, {0.f, 20.f, 8.f}), {0.48f, 0.47f, 0.45f});
    b.icosahedron(Place::place({0.45f, 0.2f, 0.2f}, {0.5f, 0.4f, 0.5f}, {10.f, 50.f, 0.f}), {0.42f, 0.41f, 0.40f});
    m.parts.push_back(std::move(p));
    finish(m, 0.5f);
}

void crate(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    const vec3 wood{0.62f, 0.45f, 0.24f}, dark{0.4f, 0.27f, 0.13f};
    b.box(Place::place({0.f, 0.5f, 0.f}, vec3(1.f)), wood);
    for (float y : {0.05f, 0.95f})
        for (float s : {-1.f, 1.f}) {
            // The slats stick out 1 cm beyond the cube (0.48 + 0.03 = 0.51), and their 1.02 m
            // length makes them meet at the corners. They edge the bottom and the top, flush with
            // y = 0 and y = 1.
            b.box(Place::place({s * 0.48f, y, 0.f}, {0.06f, 0.1f, 1.02f}), dark);
            b.box(Place::place({0.f, y, s * 0.48f}, {1.02f, 0.1f, 0.06f}), dark);
        }
    m.parts.push_back(std::move(p));
    finish(m, 0.5f);
}

void spawnMarker(Model& m) {
    ModelPart p;
    MeshBuilder b(p.mesh);
    b.cylinder(Place::place({0.f, 0.02f, 0.f}, {1.f, 0.04f, 1.f}), {0.95f, 0.8f, 0.15f}, 16);
    b.cone(Place::place({0.f, 0.05f, 0.35f}, {0.3f, 0.02f, 0.35f}, {90.f, 0.f, 0.f}), {0.9f, 0.3f, 0.1f}, 3);
    m.parts.push_back(std::move(p));
    finish(m, 0.5f);
}

// The one list of names and builder functions, read by build() and names(). The transparent
// comparison lets find() take a string_view without making a string. The map sorts its keys, so
// the order of the entries here has no effect.
const std::map<std::string, std::function<void(Model&)>, std::less<>>& builders() {
    static const std::map<std::string, std::function<void(Model&)>, std::less<>> table = {
        {"bear", bear},
        {"boar", boar},
        {"cow", cow},
        {"elephant", elephant},
        {"lion", lion},
        {"rhino", rhino},
        {"stag", stag},
        {"wolf", wolf},
        {"player", player},
        {"pistol",
         [](Model& m) {
             gun(m, {0.17f, 0.045f, 0.03f, 0.02f, 0.f, 0.f, 0.f, false, false, false, {0.34f, 0.34f, 0.36f}});
         }},
        {"smg",
         [](Model& m) {
             gun(m, {0.26f, 0.06f, 0.1f, 0.022f, 0.17f, 0.f, 0.16f, false, false, false, {0.3f, 0.31f, 0.33f}});
         }},
        {"rifle",
         [](Model& m) {
             gun(m, {0.32f, 0.065f, 0.32f, 0.024f, 0.16f, 18.f, 0.26f, true, false, true, {0.26f, 0.26f, 0.27f}});
         }},
        {"sniper",
         [](Model& m) {
             gun(m, {0.4f, 0.06f, 0.55f, 0.026f, 0.09f, 0.f, 0.32f, false, true, true, {0.36f, 0.44f, 0.28f}});
         }},
        {"grenade", grenade},
        {"tree", tree},
        {"rock", rock},
        {"crate", crate},
        {"spawn_marker", spawnMarker},
    };
    return table;
}

}  // namespace

// The name is looked up before the output is touched, so an unknown name returns false and leaves
// the caller's model as it was. The reset must precede the builder, since most builders append to
// the parts, and the name is set after the reset because that would erase it.
bool ModelLibrary::build(std::string_view name, Model& out) {
    const auto it = builders().find(name);
    if (it == builders().end()) return false;
    out = Model{};
    out.name = std::string(name);
    it->second(out);
    return true;
}

// The lock is held while a model is built, so a second caller waits and receives the finished one.
// Builder functions must not call find(), as the mutex is not recursive. Nothing is erased from
// the cache, so a returned pointer stays valid while the cache lives. Unknown names are not stored
// and are looked up again each time.
const Model* ModelLibrary::find(std::string_view name) {
    // Built once for the process; sessions on other threads ask at once, and a model never
    // changes once built.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Model>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto model = std::make_unique<Model>();
    if (!build(name, *model)) return nullptr;
    return cache.emplace(std::string(name), std::move(model)).first->second.get();
}

// Copied once from the table, hence in alphabetical order and not in the order written there.
const std::vector<std::string>& ModelLibrary::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (const auto& [name, fn] : builders()) n.push_back(name);
        return n;
    }();
    return list;
}

}  // namespace engine
