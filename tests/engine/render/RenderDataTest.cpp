// Headless parts of rendering: canvas scaling, procedural models and their poses, level meshes,
// and the camera choice.

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/CanvasLayout.h"
#include "engine/render/data/InspectedObject.h"
#include "engine/render/data/LevelMeshes.h"
#include "engine/render/data/Light.h"
#include "engine/render/data/MeshBuilder.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelPose.h"
#include "engine/render/data/ModelRenderer.h"

namespace {

using engine::CanvasLayout;

// The scale and offset are what a window should give for a reference canvas size. The table's
// numbers follow from taking the smaller of the two width and height ratios as the scale, then
// halving the space left over. For 1280x1024, the ratios are 1 and 1.42, so the scale is 1 and the
// vertical offset is (1024 - 720) / 2 = 152.
struct LayoutCase {
    glm::vec2 reference, window;
    float scale;
    glm::vec2 offset;
};

TEST(CanvasLayoutTest, ScalesUniformlyAndCentres) {
    const LayoutCase cases[] = {
        {{1280, 720}, {1280, 720}, 1.f, {0, 0}},     // same size
        {{1280, 720}, {1920, 1080}, 1.5f, {0, 0}},   // same shape, larger
        {{1280, 720}, {1280, 1024}, 1.f, {0, 152}},  // taller window: bars above and below
        {{1280, 720}, {2560, 720}, 1.f, {640, 0}},   // wider window: bars at the sides
        {{800, 600}, {400, 300}, 0.5f, {0, 0}},      // smaller
    };
    for (const auto& c : cases) {
        const CanvasLayout l(c.reference, c.window);
        EXPECT_FLOAT_EQ(l.scale(), c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(l.offset().x, c.offset.x);
        EXPECT_FLOAT_EQ(l.offset().y, c.offset.y);
    }
}

TEST(CanvasLayoutTest, FlipsTheVerticalAxisAndRoundTrips) {
    const CanvasLayout l({1280, 720}, {1920, 1080});
    // The canvas's lower-left corner is the window's bottom-left; its top-left the window's origin.
    EXPECT_EQ(l.toWindow(glm::vec2(0, 0)), glm::vec2(0, 1080));
    EXPECT_EQ(l.toWindow(glm::vec2(0, 720)), glm::vec2(0, 0));
    // The scale is 1.5, so x is 1280 * 1.5 = 1920 and y is (720 - 360) * 1.5 = 540, counted down
    // from the top.
    EXPECT_EQ(l.toWindow(glm::vec2(1280, 360)), glm::vec2(1920, 540));
    const glm::vec2 p(333.f, 123.f);
    // Going there and back multiplies and divides floats, so the result is compared within a
    // tolerance and not for equality.
    const glm::vec2 back = l.toCanvas(l.toWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    // A rectangle given by its lower-left corner comes out with its top-left corner first.
    const engine::CanvasRect r = l.toWindow(glm::vec2(100, 100), glm::vec2(200, 50));
    // The rectangle's top edge is at canvas y 100 + 50 = 150, which is 225 window pixels above the
    // bottom, so the window y is 1080 - 225. The left edge is 100 * 1.5 = 150.
    EXPECT_EQ(r.min, glm::vec2(150, 1080 - 225));
    EXPECT_EQ(r.size, glm::vec2(300, 75));
}

TEST(CanvasLayoutTest, BrokenReferenceSizeFallsBackToTheWindow) {
    // NaN compares false with every number, so a plain "not above zero" test written as <= would
    // let it through. That is why it stands beside the zero and negative sizes.
    for (glm::vec2 bad : {glm::vec2(0, 720), glm::vec2(-5, 5), glm::vec2(NAN, 720)}) {
        const CanvasLayout l(bad, {1024, 768});
        EXPECT_FLOAT_EQ(l.scale(), 1.f);
        EXPECT_TRUE(std::isfinite(l.toCanvas(glm::vec2(10, 10)).x));
    }
    const CanvasLayout empty({1280, 720}, {0, 0});  // minimised window
    // A window of no size gives no usable scale to divide by, so the mapping must answer the
    // origin, not infinity or NaN.
    EXPECT_EQ(empty.toCanvas(glm::vec2(5, 5)), glm::vec2(0, 0));
}

TEST(ModelLibraryTest, EveryModelNameBuildsAMesh) {
    const std::set<std::string> expected = {"bear",   "boar",    "cow",    "elephant", "lion",  "rhino",
                                            "stag",   "wolf",    "player", "pistol",   "rifle", "smg",
                                            "sniper", "grenade", "tree",   "rock",     "crate", "spawn_marker"};
    const auto& names = engine::ModelLibrary::names();
    // Comparing as sets ignores the order of names() but fails on a name that is missing or extra.
    // A new model must therefore be added to the expected list too.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const auto& name : names) {
        const engine::Model* m = engine::ModelLibrary::find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_GT(m->triangleCount(), 10u) << name;
        EXPECT_GT(m->size.x, 0.f) << name;
        for (const auto& part : m->parts)
            for (const auto& v : part.mesh.vertices) {
                ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.normal.y)) << name;
                // This stops at the first bad vertex, so one broken mesh does not print a failure
                // for thousands of them.
                ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << name;
            }
    }
    EXPECT_EQ(engine::ModelLibrary::find("unicorn"), nullptr);
    // The addresses are compared, not the contents: a second lookup must hand back the same model
    // object.
    EXPECT_EQ(engine::ModelLibrary::find("bear"), engine::ModelLibrary::find("bear"));  // built once
}

TEST(ModelLibraryTest, SpeciesStandOnTheGroundWithLegsAndHeadAndDifferInSize) {
    const char* species[] = {"bear", "boar", "cow", "elephant", "lion", "rhino", "stag", "wolf"};
    for (const char* name : species) {
        engine::Model m;
        // Builds into a local model instead of taking the shared one from find().
        ASSERT_TRUE(engine::ModelLibrary::build(name, m));
        EXPECT_TRUE(m.animal) << name;
        for (auto role : {engine::PartRole::Head, engine::PartRole::LegFrontLeft, engine::PartRole::LegBackRight}) {
            auto* part = m.part(role);
            ASSERT_NE(part, nullptr) << name;
            EXPECT_FALSE(part->mesh.empty()) << name;
        }
        // Starts above any vertex, so the first one replaces it. The vertices are read as stored,
        // with no pose applied, so the model must rest on y = 0 in its own space.
        float lowest = 1e9f;
        for (const auto& p : m.parts)
            for (const auto& v : p.mesh.vertices) lowest = std::min(lowest, v.position.y);
        EXPECT_NEAR(lowest, 0.f, 0.02f) << name << " floats or sinks";
    }
    const auto height = [](const char* n) { return engine::ModelLibrary::find(n)->size.y; };
    EXPECT_GT(height("elephant"), height("rhino"));
    EXPECT_GT(height("rhino"), height("wolf"));
    EXPECT_GT(height("cow"), height("boar"));
}

// Averages the posed vertices of the first part with the given role. The part needs at least one
// vertex, since the sum is divided by their count. A role the model lacks gives the origin in
// every pose, which looks like a part that never moves.
glm::vec3 partCentre(const engine::Model& m, const engine::ModelPose& pose, engine::PartRole role) {
    for (const auto& p : m.parts) {
        if (p.role != role) continue;
        glm::vec3 sum(0.f);
        for (const auto& v : p.mesh.vertices) sum += glm::vec3(pose.partMatrix(p) * glm::vec4(v.position, 1.f));
        return sum / float(p.mesh.vertices.size());
    }
    return glm::vec3(0.f);
}

TEST(ModelPoseTest, AnimatorStatesMoveTheRightParts) {
    const engine::Model& wolf = *engine::ModelLibrary::find("wolf");
    using engine::PartRole;
    auto at = [&](const char* state, float t) { return engine::ModelPose::compute(wolf, {state, t, 0.f}); };
    const engine::ModelPose idle = at("idle", 0.25f);
    // The rest position that the walk and run swings are measured from.
    const glm::vec3 legIdle = partCentre(wolf, idle, PartRole::LegFrontLeft);

    // A quarter cycle in: the legs are swung, further when running; diagonal pairs match.
    const float walkSwing = glm::length(partCentre(wolf, at("walk", 0.25f), PartRole::LegFrontLeft) - legIdle);
    const float runSwing = glm::length(partCentre(wolf, at("run", 0.25f), PartRole::LegFrontLeft) - legIdle);
    EXPECT_GT(walkSwing, 0.03f);
    EXPECT_GT(runSwing, walkSwing * 1.5f);
    const auto walk = at("walk", 0.25f);
    // Keeps the sign of the movement along z, which the lengths above lose.
    const float frontLeft = partCentre(wolf, walk, PartRole::LegFrontLeft).z - legIdle.z;
    const float frontRight = partCentre(wolf, walk, PartRole::LegFrontRight).z -
                             partCentre(wolf, idle, PartRole::LegFrontRight).z;
    // The product is negative only when the two signs differ. A leg that does not move gives zero,
    // which fails as well.
    EXPECT_LT(frontLeft * frontRight, 0.f) << "left and right front legs swing opposite ways";

    // Wind-up: crouched at the end of its clip, where it holds, the body lower and the head down.
    const auto crouch = at("windup", 1.f);
    // glm stores matrices by column, so root[3] is the translation and [1] its y: the body's shift
    // up or down.
    EXPECT_LT(crouch.root[3][1], -0.02f);
    EXPECT_LT(partCentre(wolf, crouch, PartRole::Head).y, partCentre(wolf, idle, PartRole::Head).y - 0.05f);
    EXPECT_NEAR(at("windup", 0.f).root[3][1], 0.f, 1e-4f) << "it crouches from a standing start";

    // Attack: the head comes forward at the strike.
    const float headIdle = partCentre(wolf, idle, PartRole::Head).z;
    EXPECT_GT(partCentre(wolf, at("attack", 0.5f), PartRole::Head).z, headIdle + 0.05f);

    // Die: the body ends on its side (its up axis horizontal) and stays there.
    for (float t : {1.f, 3.f}) {
        // With w = 0 the vector is a direction, so the root's translation does not affect it. A y
        // of 0 then means the body is tipped by 90 degrees, and t = 3 checks that it holds the
        // pose past t = 1.
        const glm::vec3 up = glm::vec3(at("die", t).root * glm::vec4(0, 1, 0, 0));
        EXPECT_NEAR(up.y, 0.f, 1e-3f);
    }
    // At the start of the clip the up axis still points straight up, so the fall begins from
    // standing.
    EXPECT_NEAR(glm::vec3(at("die", 0.f).root * glm::vec4(0, 1, 0, 0)).y, 1.f, 1e-3f);

    // Unknown states and broken times pose as idle instead of breaking the model.
    const auto odd = at("swim", NAN);
    // A NaN time that reached the arithmetic would spread into the root matrix and show up here.
    EXPECT_TRUE(std::isfinite(odd.root[3][1]));
}

TEST(ModelPoseTest, PropsAreNotAnimated) {
    const engine::Model& tree = *engine::ModelLibrary::find("tree");
    const auto pose = engine::ModelPose::compute(tree, {"run", 0.3f, 1.f});
    // Exact equality is intended: the root must be the untouched identity, even with a moving
    // state and a non-zero time.
    EXPECT_EQ(pose.root, glm::mat4(1.f));
}

TEST(LevelMeshesTest, TerrainFollowsTheHeightsAndShowsDirtOnSlopes) {
    engine::TerrainMeshDef def;
    def.size = {20.f, 10.f};
    def.cell = 2.f;
    // Flat on the left half, a steep ramp on the right.
    auto height = [](float x, float) { return x < 0.f ? 0.f : x * 1.5f; };
    const engine::Mesh mesh = engine::LevelMeshes::terrain(def, height);
    // 20 / 2 = 10 cells by 10 / 2 = 5 cells, with two triangles each, make 100.
    EXPECT_EQ(mesh.triangleCount(), size_t(10 * 5 * 2));
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : mesh.vertices) {
        EXPECT_NEAR(v.position.y, height(v.position.x, v.position.z), 1e-4f);
        EXPECT_GT(v.normal.y, 0.f);
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // The terrain is centred on the origin, so a width of 20 runs from -10 to 10.
    EXPECT_FLOAT_EQ(minX, -10.f);
    EXPECT_FLOAT_EQ(maxX, 10.f);
    // The first argument is the slope: 0 for the flat half of the height function above and 1.5
    // for its ramp.
    const glm::vec3 flat = engine::LevelMeshes::groundColor(0.f, 1.f, 1.f, def.steepSlope);
    const glm::vec3 steep = engine::LevelMeshes::groundColor(1.5f, 1.f, 1.f, def.steepSlope);
    EXPECT_GT(flat.g, flat.r) << "grass is green";
    EXPECT_GT(steep.r, steep.g) << "dirt is brown";
    // All three colours have more red than green, so the check below holds for any blend of them,
    // while the default grass would fail it.
    engine::GroundPalette savanna{{0.7f, 0.6f, 0.3f}, {0.65f, 0.55f, 0.3f}, {0.6f, 0.4f, 0.25f}};
    const glm::vec3 dry = engine::LevelMeshes::groundColor(0.f, 1.f, 1.f, def.steepSlope, savanna);
    EXPECT_GT(dry.r, dry.g) << "a level's own ground colours";
}

TEST(LevelMeshesTest, ObstaclesByKind) {
    for (const char* kind :
         {"tree", "pine", "broadleaf", "acacia", "bush", "rock", "boulder", "sandstone", "water", "wall", ""}) {
        engine::Mesh m;
        engine::LevelMeshes::obstacle(m, kind, {3.f, 1.f, 4.f}, {0.5f, 1.f, 0.5f});
        // A plain box has 6 faces of two triangles, 12 in all, so it is enough to pass.
        EXPECT_GT(m.triangleCount(), 10u) << kind;
    }
    engine::Mesh tree;
    engine::LevelMeshes::obstacle(tree, "tree", {0.f, 2.f, 0.f}, {0.3f, 2.f, 0.3f});
    float top = 0.f;
    for (const auto& v : tree.vertices) top = std::max(top, v.position.y);
    // Even with the second vector read as half sizes, the trunk box ends at 2 + 2 = 4, so a top
    // above 4.5 must come from the crown.
    EXPECT_GT(top, 4.5f) << "the crown rises above the trunk box";
}

TEST(MeshBuilderTest, NormalsFaceOutwardEvenWhenMirrored) {
    engine::Mesh m;
    engine::MeshBuilder b(m);
    // The negative x scale mirrors the box, which turns normals and winding inside out unless the
    // builder allows for it.
    b.box(glm::scale(glm::mat4(1.f), glm::vec3(-2.f, 1.f, 1.f)), glm::vec3(1.f));
    b.sphere(glm::translate(glm::mat4(1.f), glm::vec3(5.f, 0.f, 0.f)), glm::vec3(1.f));
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& v = m.vertices[m.indices[i]];
        // The shapes lie apart on x, so the first corner's position tells which one the triangle
        // belongs to, and so which centre to measure from.
        const glm::vec3 centre = v.position.x > 2.5f ? glm::vec3(5.f, 0.f, 0.f) : glm::vec3(0.f);
        const glm::vec3 mid = (m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
                               m.vertices[m.indices[i + 2]].position) /
                              3.f;
        // A positive dot product means the normal points away from the shape's centre. The
        // midpoint does not depend on the order of the corners, so this checks the stored normals
        // and not the winding.
        EXPECT_GT(glm::dot(v.normal, mid - centre), 0.f);
    }
}

TEST(CameraTest, TheHighestDepthActiveCameraDraws) {
    engine::Log::setEcho(false);
    engine::World world;
    EXPECT_EQ(engine::Camera::current(world), nullptr);
    auto* a = world.createObject("A")->addComponent<engine::Camera>();
    auto* b = world.createObject("B")->addComponent<engine::Camera>();
    b->depth = 2;
    EXPECT_EQ(engine::Camera::current(world), b);
    // Switches off the whole object here, but only the component for the other camera below.
    // Either must take a camera out of the choice, and with both out the answer is null.
    b->object().setActive(false);
    EXPECT_EQ(engine::Camera::current(world), a);
    a->setEnabled(false);
    EXPECT_EQ(engine::Camera::current(world), nullptr);

    // Left-handed view: +Z ahead is in front (negative view z is behind), +X on the right of the screen.
    a->setEnabled(true);
    // The view is applied first and the projection second, so the projection stands on the left.
    const glm::mat4 vp = a->projection(16.f / 9.f) * a->view();
    const glm::vec4 ahead = vp * glm::vec4(0.f, 0.f, 10.f, 1.f);
    const glm::vec4 right = vp * glm::vec4(3.f, 0.f, 10.f, 1.f);
    // A positive w means the point is in front of the camera. Dividing x by w then gives the
    // screen position, with 0 in the middle and positive values to the right.
    EXPECT_GT(ahead.w, 0.f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.f, 1e-5f);
    EXPECT_GT(right.x / right.w, 0.f);
}

}  // namespace

// The scene inspector's view of an object: its place, and each component's registered fields.
TEST(InspectedObjectTest, ListsEveryRegisteredFieldAsReadableText) {
    engine::World world;
    auto* root = world.createObject("Root");
    auto* o = world.createObject("Lamp", root);
    o->setTag("Light");
    o->setLayer(3);
    o->transform().localPosition = {1.f, 2.f, 3.f};
    auto* light = o->addComponent<engine::Light>();
    // 0.4 has no exact float form, so printing all its digits would show a long tail. The
    // inspector is expected to give "0.4".
    light->intensity = 0.4f;
    auto* model = o->addComponent<engine::ModelRenderer>();
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";  // é, two bytes each
    model->model = accents;
    model->setEnabled(false);

    // The second argument limits the length of a text value. The model name is 200 bytes long,
    // well over 40.
    const auto seen = engine::InspectedObject::of(*o, 40);
    EXPECT_EQ(seen.path, "Root/Lamp");
    EXPECT_EQ(seen.tag, "Light");
    EXPECT_EQ(seen.layer, 3);
    EXPECT_EQ(seen.position, glm::vec3(1.f, 2.f, 3.f));
    // Checked with ASSERT because the lines below index into the list. The disabled component must
    // still be listed, in the order the components were added.
    ASSERT_EQ(seen.components.size(), 2u);
    EXPECT_EQ(seen.components[0].type, "Light");
    EXPECT_EQ(seen.components[1].type, "ModelRenderer");
    EXPECT_FALSE(seen.components[1].enabled);

    // Every field the registry lists, in its order, floats in their short form.
    const auto* type = engine::TypeRegistry::find("Light");
    ASSERT_NE(type, nullptr);
    // The sizes must match before the loop walks both lists with one index.
    ASSERT_EQ(seen.components[0].fields.size(), type->fields.size());
    for (size_t i = 0; i < type->fields.size(); ++i) {
        EXPECT_EQ(seen.components[0].fields[i].name, type->fields[i].name);
        EXPECT_EQ(seen.components[0].fields[i].type, type->fields[i].typeName);
    }
    const auto& fields = seen.components[0].fields;
    const auto intensity = std::find_if(fields.begin(), fields.end(), [](auto& f) { return f.name == "intensity"; });
    // Stops the test before the iterator is read, since reading end() is undefined.
    ASSERT_NE(intensity, fields.end());
    EXPECT_EQ(intensity->value, "0.4");
    const auto colour = std::find_if(fields.begin(), fields.end(), [](auto& f) { return f.name == "color"; });
    ASSERT_NE(colour, fields.end());
    EXPECT_EQ(colour->value, "[1, 0.96, 0.88]");

    // A long text is cut short between whole characters.
    const auto& modelFields = seen.components[1].fields;
    const auto name = std::find_if(modelFields.begin(), modelFields.end(), [](auto& f) { return f.name == "model"; });
    ASSERT_NE(name, modelFields.end());
    // The opening quote takes 1 byte and 19 two-byte characters take 38, which makes 39. One more
    // would end at byte 41, past the limit of 40, so the cut falls before it. The dots are added
    // after the cut and there is no closing quote.
    EXPECT_EQ(name->value, "\"" + accents.substr(0, 38) + "...");
}
