#include "tests/fpskit/KitFixture.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "fpskit/AmmoCrate.h"
#include "fpskit/BotSystem.h"
#include "fpskit/BotTargets.h"
#include "fpskit/HitZone.h"
#include "fpskit/WeaponShot.h"

namespace fpskit::test {
namespace {

class BotTest : public KitFixture {};

TEST_F(BotTest, WalksToTheNearestTargetTurnsAndShootsItDead) {
    floor(80.f);
    auto p = player();
    p.pistol->range = 30.f;  // the bot has to walk into range
    auto* far = target("Far", {-10, 0, -70});
    // Measured from the origin this one is about 62.6 m away and Far about 70.7 m, so the right
    // choice is clear, and both lie well outside the 30 m range.
    auto* near = target("Near", {30, 0, 55});  // to the right and ahead, out of range
    frames(1);
    Bot::setEnabled(true);
    const float startDistance = glm::distance(p.root->position(), near->object().position());
    double t = 0;
    while (near->alive() && t < 30) {
        seconds(0.5);
        t += 0.5;
    }
    EXPECT_FALSE(near->alive()) << "still alive after " << t << " s";
    EXPECT_LT(glm::distance(p.root->position(), near->object().position()), p.pistol->range);
    EXPECT_GT(startDistance, p.pistol->range + 30.f);
    EXPECT_LT(p.pistol->magazine + p.pistol->ammo, 72);
    EXPECT_TRUE(far->alive());
    // Next it goes for the other one.
    seconds(1);
    ASSERT_NE(world.findSystem<BotSystem>(), nullptr);
    // With Near dead the bot must move on by itself; a second is enough to choose, though not to
    // finish the kill.
    EXPECT_EQ(world.findSystem<BotSystem>()->currentTarget(), &far->object());
}

TEST_F(BotTest, UsesAHealthPackWhenHurtAndHuntsWhatTheGameLists) {
    floor();
    auto p = player();
    // The game's animal is no kit Target: only the game's list makes it a target.
    auto* animal = box("Animal", {0, 0.5f, -10}, glm::vec3(1.f), 20);
    BotTargets::current().collect = [&](std::vector<engine::SceneObject*>& out) { out.push_back(animal); };
    int hits = 0;
    KitHooks::current().onWeaponShot = [&](const WeaponShot& shot) {
        if (!shot.hit) return;
        const engine::RaycastHit& hit = *shot.hit;
        if (hit.collider && &hit.collider->object() == animal) ++hits;
    };
    engine::Prefs::setInt(kHealthPacks, 1);
    frames(1);
    p.character->hitPoints = 30.f;
    Bot::setEnabled(true);
    seconds(3);
    BotTargets::current().collect = nullptr;
    EXPECT_FLOAT_EQ(p.character->hitPoints, 100.f);
    EXPECT_EQ(engine::Prefs::getInt(kHealthPacks), 0);
    EXPECT_GE(hits, 3);  // it turned round and kept shooting the animal behind it
}

TEST_F(BotTest, WithEveryGunEmptyItGoesBackToTheAmmoCrateAndHuntsOn) {
    floor(80.f);
    auto* crateObject = world.createUnborn("Crate");
    crateObject->transform().localPosition = {-20, 0, -20};
    crateObject->addComponent<AmmoCrate>();
    world.enter(crateObject);
    auto p = player();
    p.pistol->magazine = 0;
    p.pistol->ammo = 0;
    p.pistol->fullReserve = 60;
    auto* t = target("Deer", {10, 0, 20});
    frames(1);
    Bot::setEnabled(true);
    double s = 0;
    while (p.pistol->ammo == 0 && s < 20) {
        seconds(0.5);
        s += 0.5;
    }
    EXPECT_GT(p.pistol->ammo + p.pistol->magazine, 0) << "never restocked in " << s << " s";
    EXPECT_EQ(engine::Log::count("ammo crate Crate: the player's guns are restocked"), 1u);
    while (t->alive() && s < 40) {
        seconds(0.5);
        s += 0.5;
    }
    EXPECT_FALSE(t->alive()) << "the target still stands after " << s << " s";
}

TEST_F(BotTest, ThrowsAGrenadeAtAGroup) {
    floor();
    auto p = player();
    for (float x : {-1.5f, 0.f, 1.5f}) target("Pack", {x, 0, 14}, 1000.f);
    p.grenade->ammo = 1;
    engine::Prefs::setInt(kGrenades, 1);
    frames(1);
    Bot::setEnabled(true);
    seconds(2);
    EXPECT_EQ(engine::Prefs::getInt(kGrenades), 0);
    EXPECT_EQ(p.grenade->ammo, 0);
}

TEST_F(BotTest, SwitchedOffItLetsGo) {
    floor();
    player();
    target("Far", {0, 0, 50});
    frames(1);
    Bot::setEnabled(true);
    seconds(0.5);
    // Makes sure the bot is really walking first; without this the zero below would prove nothing.
    EXPECT_NE(InputActions::move(), glm::vec2(0.f));
    Bot::setEnabled(false);
    frames(1);
    EXPECT_EQ(InputActions::move(), glm::vec2(0.f));
    EXPECT_FALSE(InputActions::held(Action::Fire));
}

class BotSkillTest : public KitFixture {
protected:
    void TearDown() override {
        Bot::setSkill(BotSkill::Average);
        KitFixture::TearDown();
    }
    struct Shooting {
        double firstShot = -1;  // seconds from switching the bot on
        int shots = 0;          // in the `after` seconds that follow the first shot
        int hits = 0;
    };
    // The bot at `skill` against a target `distance` m away, `bearing` degrees to the right of
    // where the player looks.
    Shooting shootAt(BotSkill skill, float distance, float bearing, double after) {
        floor();
        auto p = player();
        p.pistol->ammo = 1000;
        const float b = glm::radians(bearing);
        target("Mark", {distance * std::sin(b), 0, distance * std::cos(b)}, 1e6f);
        Shooting out;
        KitHooks::current().onWeaponShot = [&](const WeaponShot& shot) {
            if (!shot.hit) return;
            const engine::RaycastHit& hit = *shot.hit;
            if (hit.collider && hit.collider->object().name() == "Mark") ++out.hits;
        };
        frames(1);
        Bot::setSkill(skill);
        Bot::setEnabled(true);
        const auto rounds = [&] { return p.pistol->magazine + p.pistol->ammo; };
        const int full = rounds();
        for (int f = 1; f <= 600 && out.firstShot < 0; ++f) {
            frames(1);
            if (rounds() < full) out.firstShot = f / 60.0;
        }
        out.hits = 0;
        const int before = rounds();
        seconds(after);
        out.shots = before - rounds();
        KitHooks::current().onWeaponShot = nullptr;
        return out;
    }
};

struct FirstShotCase {
    BotSkill skill;
    float bearing;  // degrees
    double atLeast, atMost;
};

// Lets gtest print a failing case as skill and bearing instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const FirstShotCase& c) {
    return out << botSkillName(c.skill) << " at " << c.bearing << " degrees";
}

class BotFirstShot : public BotSkillTest, public ::testing::WithParamInterface<FirstShotCase> {};

// Ahead, the expert fires at once and the novice only after its reaction time; behind, the novice's
// slow turn takes several times as long as the expert's.
TEST_P(BotFirstShot, WaitsForReactionAndTurn) {
    const auto& c = GetParam();
    const auto s = shootAt(c.skill, 10.f, c.bearing, 0.0);
    EXPECT_GE(s.firstShot, c.atLeast);
    EXPECT_LE(s.firstShot, c.atMost);
}

INSTANTIATE_TEST_SUITE_P(Skills, BotFirstShot,
                         ::testing::Values(FirstShotCase{BotSkill::Expert, 0.f, 0.0, 0.1},
                                           FirstShotCase{BotSkill::Novice, 0.f, 0.9, 1.3},
                                           FirstShotCase{BotSkill::Expert, 150.f, 0.5, 0.9},
                                           FirstShotCase{BotSkill::Novice, 150.f, 2.0, 4.0}));

TEST_F(BotSkillTest, TheNoviceMissesWhereTheExpertHits) {
    const auto novice = shootAt(BotSkill::Novice, 12.f, 0.f, 4.0);
    ASSERT_GE(novice.shots, 8);
    // Whole-number arithmetic: with 8 shots the limit is 6, so at most 5 may hit. The next check
    // keeps the novice from missing all the time.
    EXPECT_LT(novice.hits, novice.shots * 3 / 4);
    EXPECT_GT(novice.hits, 0);
}

TEST_F(BotSkillTest, TheExpertHitsEveryShot) {
    const auto expert = shootAt(BotSkill::Expert, 12.f, 0.f, 4.0);
    // Without this minimum, a bot that never fired would pass with 0 hits out of 0 shots.
    ASSERT_GE(expert.shots, 8);
    EXPECT_EQ(expert.hits, expert.shots);
}

struct CoverCase {
    BotSkill skill;
    bool backsAway;
};

std::ostream& operator<<(std::ostream& out, const CoverCase& c) { return out << botSkillName(c.skill); }

class BotCover : public BotSkillTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BotCover, HurtWithAnAnimalInReach) {
    floor();
    auto p = player();
    p.pistol->ammo = 0;
    p.pistol->magazine = 0;  // nothing to shoot with: only its feet can help it
    const glm::vec3 at{0, 0, 2.5f};
    target("Biter", at, 1e6f);
    frames(1);
    p.character->hitPoints = 80.f;
    Bot::setSkill(GetParam().skill);
    Bot::setEnabled(true);
    seconds(2.5);
    const float d = glm::distance(p.root->position(), at);
    // It starts 2.5 m away, so over 4.5 m means a real retreat and under 3 m means it hardly moved
    // off; the gap between keeps small steps from deciding.
    if (GetParam().backsAway) EXPECT_GT(d, 4.5f);
    else EXPECT_LT(d, 3.f);
}

INSTANTIATE_TEST_SUITE_P(Skills, BotCover,
                         ::testing::Values(CoverCase{BotSkill::Expert, true}, CoverCase{BotSkill::Average, true},
                                           CoverCase{BotSkill::Novice, false}));

struct TellCase {
    BotSkill skill;
    float atLeast, atMost;  // metres from the animal as its wind-up ends
};

std::ostream& operator<<(std::ostream& out, const TellCase& c) { return out << botSkillName(c.skill); }

class BotTell : public BotSkillTest, public ::testing::WithParamInterface<TellCase> {};

// Unhurt, beside an animal crouching to bite: the expert backs out of reach at once, the average
// player after its half-second reaction, the novice not before the bite would land.
TEST_P(BotTell, BacksAwayFromAWindUpAfterItsReaction) {
    floor();
    auto p = player();
    p.pistol->ammo = 0;
    p.pistol->magazine = 0;  // only its feet can help it
    const glm::vec3 at{0, 0, 2.f};
    auto* crouching = &target("Crouching", at, 1e6f)->object();
    auto* anim = crouching->addComponent<engine::Animator>();
    anim->controller = "animal";
    anim->setBool("windUp", true);
    frames(1);
    ASSERT_TRUE(anim->isInState("windup"));
    Bot::setSkill(GetParam().skill);
    Bot::setEnabled(true);
    seconds(0.8);  // about as long as a wind-up lasts
    const float d = glm::distance(p.root->position(), at);
    EXPECT_GE(d, GetParam().atLeast);
    EXPECT_LE(d, GetParam().atMost);
    anim->setBool("windUp", false);  // it stood up again: nothing to back away from
    frames(2);
    const glm::vec3 stopped = p.root->position();
    seconds(0.5);
    EXPECT_LT(glm::distance(p.root->position(), stopped), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Skills, BotTell,
                         ::testing::Values(TellCase{BotSkill::Expert, 4.5f, 100.f},
                                           TellCase{BotSkill::Average, 3.f, 5.f},
                                           TellCase{BotSkill::Novice, 0.f, 2.5f}));

// A target with a small zone above its body: a bot that goes for zones puts its rounds there, one
// that does not aims at the body's middle and never touches it.
class BotZoneAim : public BotSkillTest, public ::testing::WithParamInterface<float> {};

TEST_P(BotZoneAim, AimsAtAHitZoneForItsShareOfTargets) {
    const float share = GetParam();
    floor();
    auto p = player();
    p.pistol->ammo = 1000;
    Target* mark = target("Mark", {0, 0, 10}, 1e6f);
    auto* head = world.createUnborn("Head", &mark->object());
    head->transform().localPosition = {0, 1.25f, 0.f};
    head->addComponent<engine::SphereCollider>()->radius = 0.2f;
    head->addComponent<HitZone>()->zone = "head";
    world.enter(head);
    int zoneHits = 0, hits = 0;
    KitHooks::current().onWeaponShot = [&](const WeaponShot& shot) {
        if (!shot.hit) return;
        ++hits;
        if (shot.zone) ++zoneHits;
    };
    frames(1);
    Bot::setSkill(BotSkill::Expert);
    Bot::settings().vitalAim = share;
    Bot::setEnabled(true);
    seconds(3);
    Bot::setEnabled(false);
    KitHooks::current().onWeaponShot = nullptr;
    ASSERT_GE(hits, 5);
    if (share > 0.f) {
        EXPECT_EQ(zoneHits, hits);
    } else {
        EXPECT_EQ(zoneHits, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, BotZoneAim, ::testing::Values(1.f, 0.f));

}  // namespace
}  // namespace fpskit::test
