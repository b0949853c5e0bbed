/*
 * Loads the real Demo scene by name and plays it as a whole, from the player's tag and layer to a
 * kill by the bot. The fixture gives the world a scene loader, and the log serves as a last check:
 * a run that reaches its goals still fails if an error line was written on the way.
 */
#include "tests/fpskit/KitFixture.h"

#include <string>

#include "engine/scene/SceneFiles.h"
#include "fpskit/BotSystem.h"

namespace fpskit::test {
namespace {

class DemoSceneTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        world.setSceneLoader(&scenes);
    }
    int errorLines() const {
        int n = 0;
        for (const auto& l : engine::Log::lines())
            if (l.rfind("error: ", 0) == 0) ++n;
        return n;
    }
    engine::SceneFiles scenes;
};

TEST_F(DemoSceneTest, LoadsAndTheBotHuntsOnTheTerrain) {
    ASSERT_TRUE(world.loadSceneNow("Demo")) << (engine::Log::lines().empty() ? "" : engine::Log::lines().back());
    auto* player = PlayerCharacter::current.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->object().tag(), "Player");
    EXPECT_EQ(player->object().layer(), 9);
    auto targets = world.findObjectsOfType<Target>();
    ASSERT_GE(targets.size(), 3u);

    // The wolves patrol by themselves.
    const glm::vec3 wolfStart = targets[0]->object().position();
    // The bot is still off here, so any movement is the wolf's own patrol.
    seconds(3);
    EXPECT_GT(glm::distance(targets[0]->object().position(), wolfStart), 0.5f);

    Bot::setEnabled(true);
    const glm::vec3 start = player->object().position();
    int dead = 0;
    // Plays up to a minute in steps of one second and stops at the first kill.
    for (int i = 0; i < 60 && dead == 0; ++i) {
        seconds(1);
        dead = 0;
        for (auto* t : targets)
            if (!t->alive()) ++dead;
    }
    EXPECT_GE(dead, 1);
    EXPECT_GT(glm::distance(player->object().position(), start), 1.f);
    EXPECT_EQ(errorLines(), 0) << "first: " << [&] {
        for (const auto& l : engine::Log::lines())
            if (l.rfind("error: ", 0) == 0) return l;
        return std::string();
    }();
}

}  // namespace
}  // namespace fpskit::test
