// Titles and HUD texts along the top move out from under a banner while it shows, and come back.

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/BannerClearance.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

class BannerClearanceTest : public ads_testing::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        start();
        ads->initialize({});
        ads->waitForInitReport();
        ads->setEventsOnMainThread();
        auto* canvas = world->createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        // As the HUD has them: a counter that reaches under the banner, its label just below.
        counter = element(canvas, "Counter", {640, 680}, {300, 40});
        label = element(canvas, "Label", {640, 645}, {300, 30});
        corner = element(canvas, "Corner", {130, 680}, {200, 40});
        auto* clearance = counter->addComponent<game::BannerClearance>();
        clearance->together = {engine::Handle<engine::SceneObject>(label)};
        corner->addComponent<game::BannerClearance>();
        frames(1);
    }
    engine::SceneObject* element(engine::SceneObject* canvas, const char* name, glm::vec2 at, glm::vec2 size) {
        auto* o = world->createObject(name, canvas);
        o->transform().localPosition = glm::vec3(at, 0.f);
        o->addComponent<engine::RectTransform>()->sizeDelta = size;
        return o;
    }
    float y(const engine::SceneObject* o) const { return o->transform().localPosition.y; }
    void banner(services::ScreenAnchor anchor) {
        ads->showBanner(anchor, services::kStandardBanner);
        frames(2);
        ASSERT_TRUE(placed(services::AdKind::Banner));
    }

    engine::SceneObject* counter = nullptr;
    engine::SceneObject* label = nullptr;
    engine::SceneObject* corner = nullptr;
};

TEST_F(BannerClearanceTest, ElementsUnderATopBannerMoveBelowItTogetherAndComeBack) {
    banner(services::ScreenAnchor::Top);
    // The banner covers y 670 to 720 of the canvas; the counter's top (700) goes to 664, 6 px below it.
    EXPECT_FLOAT_EQ(y(counter), 680.f - 36.f);
    EXPECT_FLOAT_EQ(y(label), 645.f - 36.f) << "the label keeps its place under the counter";
    EXPECT_FLOAT_EQ(y(corner), 680.f) << "clear of the banner: stays";
    frames(5);
    EXPECT_FLOAT_EQ(y(counter), 644.f) << "a still banner moves nothing further";

    counter->setActive(false);  // a hidden panel is laid out afresh when shown again
    EXPECT_FLOAT_EQ(y(counter), 680.f);
    counter->setActive(true);
    frames(1);
    EXPECT_FLOAT_EQ(y(counter), 644.f);

    ads->destroyBanner();
    frames(2);
    EXPECT_FLOAT_EQ(y(counter), 680.f);
    EXPECT_FLOAT_EQ(y(label), 645.f);
}

TEST_F(BannerClearanceTest, TheAnchorDecidesWhatIsCovered) {
    banner(services::ScreenAnchor::TopLeft);  // x 0 to 320: the corner element, not the counter
    EXPECT_FLOAT_EQ(y(corner), 680.f - 36.f);
    EXPECT_FLOAT_EQ(y(counter), 680.f);
    ads->destroyBanner();
    banner(services::ScreenAnchor::Bottom);
    EXPECT_FLOAT_EQ(y(counter), 680.f);
    EXPECT_FLOAT_EQ(y(corner), 680.f);
}

TEST_F(BannerClearanceTest, AnElementGrowingIntoPlaceIsMovedForItsFullSize) {
    counter->transform().localScale = glm::vec3(0.6f);  // a title popping in
    banner(services::ScreenAnchor::Top);
    EXPECT_FLOAT_EQ(y(counter), 644.f);
    counter->transform().localScale = glm::vec3(1.f);
    frames(1);
    EXPECT_FLOAT_EQ(y(counter), 644.f);
}

}  // namespace
