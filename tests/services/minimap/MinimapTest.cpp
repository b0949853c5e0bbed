#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "services/minimap/Minimap.h"
#include "services/minimap/MinimapMarker.h"

using services::Minimap;
using services::MinimapMarker;

namespace {

class MinimapList : public ::testing::Test {
protected:
    std::vector<MinimapMarker*> spawn(int n) {
        std::vector<MinimapMarker*> out;
        for (int i = 0; i < n; ++i) out.push_back(world.createObject("Animal")->addComponent<MinimapMarker>());
        return out;
    }
    engine::World world;
};

// Hiding, removing and destroying markers in any mix keeps the rest in the order they were shown.
TEST_F(MinimapList, MarkersStayInTheOrderShownWhateverGoes) {
    auto m = spawn(10);
    EXPECT_EQ(Minimap::count(), 10u);
    m[3]->object().setActive(false);
    m[0]->RemoveMarker();
    world.destroyNow(&m[7]->object());
    EXPECT_EQ(Minimap::markers(), (std::vector<MinimapMarker*>{m[1], m[2], m[4], m[5], m[6], m[8], m[9]}));
    m[3]->object().setActive(true);  // shown again: last
    m[0]->object().setActive(false);
    m[0]->object().setActive(true);  // removed for good
    EXPECT_EQ(Minimap::markers(), (std::vector<MinimapMarker*>{m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[3]}));
}

// A teardown removes most of a long list; the survivors and the count stay right through the
// compactions it makes on the way.
TEST_F(MinimapList, ATeardownOfMostMarkersKeepsTheRest) {
    auto m = spawn(300);
    std::vector<MinimapMarker*> kept;
    for (int i = 0; i < 300; ++i) {
        if (i % 7 == 3) kept.push_back(m[i]);
        else world.destroyNow(&m[i]->object());
    }
    EXPECT_EQ(Minimap::markers(), kept);
    for (auto* k : kept) world.destroyNow(&k->object());
    EXPECT_EQ(Minimap::count(), 0u);
}

}  // namespace
