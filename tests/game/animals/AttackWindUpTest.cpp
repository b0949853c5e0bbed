// The warning before a bite: an attack's first bite comes after a wind-up (the species' call, the
// crouch, the radar mark red) long enough to answer, and a player who backs off in time is spared.

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "HuntFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Assets.h"
#include "game/animals/AnimalClasses.h"
#include "services/minimap/MinimapMarker.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

// What the test needs of any controller class, whichever species and number.
struct Attacker {
    std::function<bool()> windingUp;
    std::function<bool()> threatening;
    float windUp = 0.f;
    float attackDistance = 0.f;
};

Attacker attackerOf(engine::SceneObject& o) {
    Attacker a;
    forEveryAnimalClass([&]<Species S, int N>() {
        using C = AnimalController<S, N>;
        if (auto* c = o.getComponent<C>()) {
            a.windingUp = [c] { return c->windingUp(); };
            a.threatening = [c] { return c->threatening(); };
            a.windUp = c->attackWindUp;
            a.attackDistance = c->attack_Distance;
        }
    });
    return a;
}

class AttackWindUp : public HuntFixture {
protected:
    void SetUp() override {
        HuntFixture::SetUp();
        // The calls as silent clips of a few seconds, whether or not the build made the sounds.
        for (const char* species : {"bear", "boar", "cow", "elephant", "lion", "rhino", "stag", "wolf"}) {
            auto clip = std::make_shared<engine::AudioClip>();
            clip->name = std::string(species) + "_call";
            clip->samples.assign(3 * 44100, 0.f);
            world.system<engine::AudioSystem>().clips().add(clip);
        }
    }
    // An animal `d` units in front of the player, facing it.
    engine::SceneObject* facingPlayer(const std::string& templ, float d) {
        return spawn(templ, player->position() - glm::vec3(0, 0, d));
    }
    bool inState(engine::SceneObject& o, const char* state) {
        const auto* a = o.getComponent<engine::Animator>();
        return a && a->isInState(state);
    }
};

// Every animal a level can hold: each template with a controller, read from the templates folder.
std::vector<std::string> animalTemplates() {
    std::vector<std::string> out;
    for (const auto& root : engine::Assets::roots()) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root / "templates", ec)) {
            const std::string name = e.path().stem().string();
            if (e.path().extension() == ".json" && name != "player" && name != "ads_manager") out.push_back(name);
        }
        if (!out.empty()) break;
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(AttackWindUp, EverySpeciesCallsCrouchesAndShowsRedAtLeastSixTenthsOfASecondBeforeItsFirstBite) {
    const auto templates = animalTemplates();
    ASSERT_GE(templates.size(), 27u);
    for (const std::string& templ : templates) {
        SCOPED_TRACE(templ);
        place(player, {0, 0, 0});
        character->hitPoints = 100.f;
        auto* o = spawn(templ, {0, 0, 0});
        ASSERT_NE(o, nullptr);
        const Attacker a = attackerOf(*o);
        ASSERT_TRUE(a.windingUp) << "no animal controller";
        EXPECT_GE(a.windUp, 0.6f);
        o->setPosition(player->position() - glm::vec3(0, 0, a.attackDistance * 0.8f));
        int frame = 0, woundUpAt = -1, bitAt = -1;
        for (; frame < 5 * 60 && bitAt < 0; ++frame) {
            frames(1);
            if (woundUpAt < 0 && a.windingUp()) {
                woundUpAt = frame;
                // The tell, all at once: the species' call starts, the crouch, the red radar mark.
                const auto* voice = o->getComponent<engine::AudioSource>();
                ASSERT_NE(voice, nullptr);
                EXPECT_NE(voice->mainVoice(), engine::VoiceId{});
                EXPECT_TRUE(inState(*o, "windup"));
                EXPECT_TRUE(o->getComponent<services::MinimapMarker>()->alert);
            }
            if (character->hitPoints < 100.f) bitAt = frame;
        }
        ASSERT_GE(woundUpAt, 0) << "it never wound up";
        ASSERT_GE(bitAt, 0) << "it never bit a player standing in reach";
        const float warned = float(bitAt - woundUpAt) / 60.f;
        EXPECT_GE(warned, 0.6f);
        EXPECT_GE(warned, a.windUp);
        EXPECT_LE(warned, a.windUp + 0.6f) << "the bite follows the tell";
        world.destroy(o);
        frames(1);
    }
}

TEST_F(AttackWindUp, BackingOutOfReachDuringTheWindUpSparesThePlayerAndTheNextAttackIsToldAgain) {
    auto* o = facingPlayer("wolf", 1.2f);
    auto* wolf = o->getComponent<WolfController>();
    auto* marker = o->getComponent<services::MinimapMarker>();
    frames(2);
    ASSERT_TRUE(wolf->windingUp());
    // Back off, out of its 1.8 reach but inside the 3.8 at which the attack would go on.
    player->setPosition(ground(player->position().x, player->position().z + 1.8f));
    const glm::vec3 spot = player->position();
    bool struck = false, chased = false;
    for (int f = 0; f < int(wolf->attackWindUp * 60) + 4; ++f) {
        frames(1);
        player->setPosition(spot);  // it stays put however the wolf comes on
        struck = struck || inState(*o, "attack");
        chased = chased || wolf->enemyState == WolfStt::CHASE;
    }
    EXPECT_FALSE(struck);
    EXPECT_TRUE(chased) << "the wolf runs after the player again";
    EXPECT_FLOAT_EQ(character->hitPoints, 100.f);
    // It closes in and winds up again before it may bite, its mark red again.
    bool toldAgain = false;
    for (int f = 0; f < 120 && character->hitPoints >= 100.f; ++f) {
        frames(1);
        if (wolf->windingUp()) {
            toldAgain = true;
            EXPECT_TRUE(marker->alert);
        }
    }
    EXPECT_TRUE(toldAgain);
    EXPECT_LT(character->hitPoints, 100.f) << "standing still, the player is bitten after the second wind-up";
}

TEST_F(AttackWindUp, LaterBitesKeepTheirPaceAndCallWithoutAnotherWindUp) {
    auto* o = facingPlayer("wolf", 1.2f);
    auto* wolf = o->getComponent<WolfController>();
    auto* voice = o->getComponent<engine::AudioSource>();
    auto* marker = o->getComponent<services::MinimapMarker>();
    frames(2);
    ASSERT_TRUE(wolf->windingUp());
    const engine::VoiceId call = voice->mainVoice();
    seconds(wolf->attackWindUp + 0.6);  // struck and biting; the strike's own call was left to the wind-up's
    ASSERT_TRUE(inState(*o, "attack"));
    EXPECT_EQ(voice->mainVoice(), call);
    EXPECT_LT(character->hitPoints, 100.f);
    // The next bite: wait_before_attack after the first, with no wind-up between, and its own call.
    int windUps = 0, second = -1;
    for (int f = 0; f < 4 * 60 && second < 0; ++f) {
        frames(1);
        if (wolf->windingUp()) ++windUps;
        if (voice->mainVoice() != call) second = f;
        EXPECT_TRUE(marker->alert) << "attacking, its mark stays red";
    }
    EXPECT_EQ(windUps, 0);
    ASSERT_GE(second, 0) << "the second bite called";
    // 0.6 s after the strike, the next comes 3 s after it, and its call 0.1 s into the clip.
    EXPECT_NEAR((second + 1) / 60.0 + 0.6, wolf->wait_before_attack + 0.1, 3.0 / 60);
    // Dead, it threatens nobody.
    o->getComponent<WolfHealth>()->ApplyDamage(1000.f);
    frames(1);
    EXPECT_FALSE(marker->alert);
    EXPECT_FALSE(wolf->threatening() && wolf->enabled());
}

}  // namespace
