// What a player meets in the shipped menu scenes: every shown button of the panel on top can be
// reached by the pointer at its centre (nothing drawn later covers it) and lies on the canvas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneFiles.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// Runs the real scene files in a world and acts as the player: press works a button by its path,
// and expectReachable checks a whole panel by geometry. The two are separate on purpose to the
// reader: press goes straight to the button and would succeed even if something covered it.
class MenuReach : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Prefs::use(&store);
        // The world gets its scenes by name through this loader, so it has to be set before load
        // is called.
        world.setSceneLoader(&scenes);
    }
    void TearDown() override { engine::Prefs::use(nullptr); }
    void load(const std::string& scene) {
        ASSERT_TRUE(world.loadSceneNow(scene));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Returns null both when the path leads nowhere and when the object has no button; press turns
    // either into a failure that names the path.
    engine::Button* button(const std::string& path) {
        auto* o = world.findPath(path);
        return o ? o->getComponent<engine::Button>() : nullptr;
    }
    void press(const std::string& path) {
        auto* b = button(path);
        // A failed ASSERT leaves only this helper, so the test goes on with its next line and may
        // report follow-on failures.
        ASSERT_TRUE(b && b->press()) << path << " cannot be pressed";
        frames(1);
    }
    // The element the pointer meets at a canvas point, as the window picks it: the last one drawn.
    const engine::SceneObject* hitAt(glm::vec2 p) const {
        const engine::SceneObject* top = nullptr;
        // Each match overwrites the one before, so the last object visited wins. This holds only
        // as long as forEachObject visits objects in the order they are drawn.
        world.forEachObject([&](engine::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            const auto* rect = o.getComponent<engine::RectTransform>();
            const auto* image = o.getComponent<engine::Image>();
            const auto* b = o.getComponent<engine::Button>();
            // An image catches the pointer even without a button, unless it is fully transparent;
            // an enabled button catches it even without an image.
            const bool catches = (image && image->enabled() && image->color.a > 0.f) || (b && b->enabled());
            if (rect && catches && rect->contains(p)) top = &o;
        });
        return top;
    }
    // Every pressable button below `panel` is on the canvas and on top at its centre.
    void expectReachable(const std::string& panel) {
        // Counts the buttons checked, so that a mistyped or hidden panel fails at the end instead
        // of passing with nothing tested.
        int checked = 0;
        for (auto* b : world.findObjectsOfType<engine::Button>(false)) {
            const std::string path = b->object().path();
            // rfind with position 0 matches only at the start of the path. The added slash keeps a
            // panel from matching another whose name merely begins the same way.
            if (!b->canPress() || path.rfind(panel + "/", 0) != 0) continue;
            const auto* rect = b->getComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr) << path;
            // The canvas is taken as 1280 by 720. A button with its minimum at (100, 50) and a
            // size of 200 by 60 ends at (300, 110) and is probed at (200, 80).
            const glm::vec2 min = rect->worldMin(), max = min + rect->sizeDelta;
            EXPECT_TRUE(min.x >= 0 && min.y >= 0 && max.x <= 1280 && max.y <= 720) << path << " leaves the canvas";
            // The hit must be the button's own object, so a visible image on a child drawn after
            // it counts as a cover too.
            const auto* hit = hitAt((min + max) * 0.5f);
            EXPECT_EQ(hit, &b->object()) << path << " is covered by " << (hit ? hit->path() : "nothing");
            ++checked;
        }
        EXPECT_GT(checked, 0) << "no shown button under " << panel;
    }
    engine::PrefStore store;
    engine::SceneFiles scenes;
    engine::World world;
};

// One world carries the whole walk, so the order matters: each panel is closed through its own
// Back button before the next is opened, otherwise it could still lie over what is checked next.
TEST_F(MenuReach, EveryPanelOfTheMainMenu) {
    load("MainMenu");
    expectReachable("Canvas/PrivacyPolicyPanel");
    press("Canvas/PrivacyPolicyPanel/Accept");
    expectReachable("Canvas/MainmenuPanel");
    expectReachable("Canvas/TopBar");

    press("Canvas/MainmenuPanel/Shop");
    // Each tab changes what the same panel shows, so the panel and the top bar are checked again
    // after every switch. The trace adds the tab's name to a failure.
    for (const char* tab : {"GunsTab", "HealthTab", "GrenadesTab"}) {
        SCOPED_TRACE(tab);
        press(std::string("Canvas/ShopPanel/") + tab);
        expectReachable("Canvas/ShopPanel");
        expectReachable("Canvas/TopBar");
    }
    press("Canvas/ShopPanel/Back");
    press("Canvas/MainmenuPanel/Inventory");
    for (const char* gun : {"Ak47Tab", "PistolTab", "M416Tab", "Mp5Tab", "SniperTab"}) {
        press(std::string("Canvas/InventoryPanel/") + gun);
        expectReachable("Canvas/InventoryPanel");
    }
    press("Canvas/InventoryPanel/Back");
    press("Canvas/MainmenuPanel/DailyBonus");
    expectReachable("Canvas/DaiyBonusPanel");
    press("Canvas/DaiyBonusPanel/Back");

    press("Canvas/TopBar/Settings");
    expectReachable("Canvas/settingPanel");
    press("Canvas/settingPanel/Controls");
    // These elements are dragged, not pressed, so they are probed directly at their centres;
    // expectReachable looks only at buttons.
    for (auto* o : world.findPath("Canvas/customizationPanel/Buttons")->children()) {
        const auto* rect = o->getComponent<engine::RectTransform>();
        EXPECT_EQ(hitAt(rect->worldMin() + rect->sizeDelta * 0.5f), o) << o->path() << " cannot be dragged";
    }
    expectReachable("Canvas/customizationPanel");
    press("Canvas/customizationPanel/Back");
    press("Canvas/settingPanel/Back");
    press("Canvas/TopBar/Info");
    expectReachable("Canvas/iInfoPanel");
    press("Canvas/iInfoPanel/Back");

    for (const char* result :
         {"ADSNotAvailable", "InternetNotConnected", "ThousandCoinsGets", "OneHealthGets", "OneGrenadeGets"}) {
        // The result panels are switched on directly, without going through an advert. Pressing
        // Back has to close each one, or it could cover the next.
        world.findPath(std::string("Canvas/") + result)->setActive(true);
        expectReachable(std::string("Canvas/") + result);
        press(std::string("Canvas/") + result + "/Back");
    }
    world.findPath("Canvas/RateUsPanel")->setActive(true);
    expectReachable("Canvas/RateUsPanel");
    press("Canvas/RateUsPanel/Back");

    // This panel is requested through the store, and the running menu must pick the value up
    // within one frame.
    engine::Prefs::setInt("EliteMissionPanel", 1);
    frames(1);
    expectReachable("Canvas/EliteMissionPanel");
}

TEST_F(MenuReach, LevelSelectionAndItsDialog) {
    // Written before the scene loads, so that Level5 is open when it is pressed below.
    engine::Prefs::setInt("levelUnlock", 9);
    load("LevelSelection");
    // With the canvas itself as the panel, each pressable button under it is checked.
    expectReachable("Canvas");
    press("Canvas/Levels/Level5");
    expectReachable("Canvas/StartMission");
}

}  // namespace
