// The Graphics levels and what they draw, the render scale that follows the frame rate, and the
// view volume that leaves unseen models out.

#include <array>
#include <set>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/data/DynamicResolution.h"
#include "engine/render/data/GraphicsQuality.h"
#include "engine/render/data/MeshBuilder.h"
#include "engine/render/data/MeshGrid.h"
#include "engine/render/data/ViewFrustum.h"

namespace {

using engine::GraphicsQuality;

TEST(GraphicsQuality, StoredWordsRoundTripAndOthersAreRefused) {
    for (const GraphicsQuality q :
         {GraphicsQuality::Auto, GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        EXPECT_EQ(engine::parseGraphicsQuality(engine::graphicsQualityName(q)), q);
    for (const char* bad : {"", "Low", "ultra", "high ", "1"})
        EXPECT_FALSE(engine::parseGraphicsQuality(bad).has_value()) << bad;
}

TEST(GraphicsQuality, AutoStartsLowInSoftwareAndHighOnAGpu) {
    const auto software = engine::graphicsPreset(GraphicsQuality::Auto, true);
    EXPECT_EQ(software.quality, GraphicsQuality::Low);
    EXPECT_TRUE(software.dynamicResolution);
    EXPECT_FALSE(software.smoothUpscale);
    const auto gpu = engine::graphicsPreset(GraphicsQuality::Auto, false);
    EXPECT_EQ(gpu.quality, GraphicsQuality::High);
    EXPECT_TRUE(gpu.dynamicResolution);
    EXPECT_TRUE(gpu.smoothUpscale);
    // A chosen level stays put, whatever the renderer.
    EXPECT_FALSE(engine::graphicsPreset(GraphicsQuality::Low, false).dynamicResolution);
    EXPECT_EQ(engine::graphicsPreset(GraphicsQuality::High, true).quality, GraphicsQuality::High);
}

TEST(GraphicsQuality, LevelsCostLessFromHighToLow) {
    const auto low = engine::graphicsPreset(GraphicsQuality::Low, false);
    const auto medium = engine::graphicsPreset(GraphicsQuality::Medium, false);
    const auto high = engine::graphicsPreset(GraphicsQuality::High, false);
    EXPECT_LT(low.renderScale, medium.renderScale);
    EXPECT_LT(medium.renderScale, high.renderScale);
    EXPECT_FLOAT_EQ(high.renderScale, 1.f);
    EXPECT_LE(low.drawDistance, medium.drawDistance);
    EXPECT_FLOAT_EQ(high.drawDistance, 1.f);
    EXPECT_FALSE(low.shadows);
    EXPECT_TRUE(high.shadows && high.multisample && high.pixelFog && high.pixelSky);
}

TEST(GraphicsQuality, SoftwareRenderersAreKnownByTheirName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa swrast", true}, Case{"Google SwiftShader", true},
                          Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
                          Case{"WebKit WebGL", true}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"", false}})
        EXPECT_EQ(engine::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// Times that are sums of powers of two keep the periods exact: sixteen fitting frames (or eight
// slow ones) are one period to the bit.
constexpr double kTarget = 1.0 / 16.0;
constexpr double kCalm = 0.02, kFits = 0.05, kSlow = 0.125;

// Feeds `periods` decision periods of frames of `busy` seconds each.
float feed(engine::DynamicResolution& d, double busy, int periods) {
    const int perPeriod = busy > kTarget ? int(1.0 / busy + 0.5) : 16;
    for (int i = 0; i < periods * perPeriod; ++i) d.frame(busy, kTarget);
    return d.scale();
}

TEST(DynamicResolution, StepsDownWhenSlowAndUpOnlyAfterCalmPeriods) {
    engine::DynamicResolution d(1.f);
    EXPECT_FLOAT_EQ(feed(d, kSlow, 1), 0.875f);
    EXPECT_FLOAT_EQ(feed(d, kSlow, 10), 0.5f);  // and no lower
    // One calm period is not enough to go up again; two are.
    EXPECT_FLOAT_EQ(feed(d, kCalm, 1), 0.5f);
    EXPECT_FLOAT_EQ(feed(d, kCalm, 1), 0.625f);
    EXPECT_FLOAT_EQ(feed(d, kCalm, 20), 1.f);  // and no higher
}

TEST(DynamicResolution, HoldsInsideTheDeadBandAndAcrossAlternatingPeriods) {
    engine::DynamicResolution d(0.75f);
    // Within the frame time but without room to spare: no change at all.
    EXPECT_FLOAT_EQ(feed(d, kFits, 10), 0.75f);
    // A calm period then a fitting one, over and over: the calm ones never add up.
    for (int i = 0; i < 6; ++i) {
        feed(d, kCalm, 1);
        feed(d, kFits, 1);
    }
    EXPECT_FLOAT_EQ(d.scale(), 0.75f);
    // A slow period between two calm ones starts the count again.
    feed(d, kCalm, 1);
    feed(d, kSlow, 1);
    EXPECT_FLOAT_EQ(feed(d, kCalm, 1), 0.625f);
    d.reset(0.1f);
    EXPECT_FLOAT_EQ(d.scale(), 0.5f);
}

TEST(ViewFrustum, KeepsWhatIsInViewOrTouchesItAndDropsTheRest) {
    // Looking down +z from the origin (left-handed, as the game's camera).
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.1f, 500.f) *
                         glm::lookAtLH(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 1.f, 0.f));
    const engine::ViewFrustum f(vp);
    struct Case {
        glm::vec3 centre;
        float radius;
        bool shown;
    };
    for (const Case& c : {Case{{0, 0, 10}, 1, true}, Case{{0, 0, -10}, 1, false}, Case{{0, 0, -0.5f}, 1, true},
                          Case{{100, 0, 10}, 1, false}, Case{{100, 0, 10}, 95, true}, Case{{0, 0, 600}, 50, false},
                          Case{{0, 0, 540}, 50, true}, Case{{0, 30, 10}, 1, false}})
        EXPECT_EQ(f.mayShow(c.centre, c.radius), c.shown) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST(MeshGrid, EveryTriangleLandsWholeInOneCellInsideItsSphere) {
    // Boxes strewn over 100 m, some across cell borders, and one far off on its own.
    engine::Mesh mesh;
    engine::MeshBuilder build(mesh);
    for (int i = 0; i < 12; ++i)
        build.box(engine::MeshBuilder::place(glm::vec3(float(i) * 8.3f - 50.f, 1.f, float(i % 4) * 19.f - 30.f),
                                             glm::vec3(3.f, 2.f, 3.f)),
                  glm::vec3(0.5f));
    build.box(engine::MeshBuilder::place(glm::vec3(400.f, 0.f, -400.f), glm::vec3(1.f)), glm::vec3(1.f));
    const auto cells = engine::splitIntoCells(mesh, 25.f);
    EXPECT_GT(cells.size(), 4u);
    std::multiset<std::array<float, 9>> before, after;
    auto triangles = [](const engine::Mesh& m, std::multiset<std::array<float, 9>>& out) {
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            std::array<float, 9> k{};
            for (int c = 0; c < 3; ++c)
                for (int a = 0; a < 3; ++a) k[size_t(c * 3 + a)] = m.vertices[m.indices[t + size_t(c)]].position[a];
            out.insert(k);
        }
    };
    triangles(mesh, before);
    for (const auto& cell : cells) {
        triangles(cell.mesh, after);
        for (const auto& v : cell.mesh.vertices) EXPECT_LE(glm::length(v.position - cell.centre), cell.radius + 1e-3f);
    }
    EXPECT_EQ(before, after);
    EXPECT_TRUE(engine::splitIntoCells(engine::Mesh{}, 25.f).empty());
}

}  // namespace
