#include <gtest/gtest.h>

#include "app/MenuBack.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace {

// Esc presses the Back of the top shown panel only.
TEST(MenuBack, PressesTheTopShownPanelsBack) {
    engine::World world;
    auto panel = [&](const char* name, bool shown) {
        auto* p = world.createObject(name);
        auto* back = world.createObject("Back", p)->addComponent<engine::Button>();
        world.createObject("Other", p)->addComponent<engine::Button>();
        p->setActive(shown);
        return back;
    };
    auto* shop = panel("Shop", true);
    auto* dialog = panel("Dialog", true);
    auto* hidden = panel("Hidden", false);
    (void)hidden;
    EXPECT_EQ(app::pressMenuBack(world), dialog);
    dialog->interactable = false;  // a disabled Back is passed over for the one below
    EXPECT_EQ(app::pressMenuBack(world), shop);
    shop->object().parent()->setActive(false);
    EXPECT_EQ(app::pressMenuBack(world), nullptr);
}

}  // namespace
