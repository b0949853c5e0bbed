#include <gtest/gtest.h>

#include "app/MenuBack.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

// Esc presses the way back of the top shown panel only.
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
    // A panel closed by its × rather than a Back: that is its way back.
    auto* calendar = world.createObject("Calendar");
    auto* close = world.createObject("CloseButton", calendar);
    close->addComponent<engine::Image>()->icon = engine::Icon::Close;
    auto* x = close->addComponent<engine::Button>();
    auto* claim = world.createObject("Claim", calendar);  // drawn later, but no way back
    claim->addComponent<engine::Image>()->icon = engine::Icon::Check;
    claim->addComponent<engine::Button>();
    EXPECT_EQ(app::pressMenuBack(world), x);
}

}  // namespace
