#pragma once
// A small world for the kit's tests: an in-memory store, a quiet log, a clean input state, and
// builders for the player, floors, walls and targets.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "fpskit/Bot.h"
#include "fpskit/HudMessages.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitHooks.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/PlayerWeapons.h"
#include "fpskit/ShotFeedback.h"
#include "fpskit/Target.h"
#include "fpskit/TouchControls.h"
#include "fpskit/Weapon.h"

namespace fpskit::test {

// The stored counts the fixture's player is handed (the game hands down its own names).
inline constexpr const char* kHealthPacks = "packs";
inline constexpr const char* kGrenades = "grenades";

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Random::seed(7);
        engine::Prefs::use(&store);
    }
    void TearDown() override { engine::Prefs::use(nullptr); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // A static box with its centre at `centre` and full size `size`.
    engine::SceneObject* box(const char* name, glm::vec3 centre, glm::vec3 size, int layer = 0) {
        auto* o = world.createUnborn(name);
        o->setLayer(layer);
        o->transform().localPosition = centre;
        o->addComponent<engine::BoxCollider>()->size = size;
        world.enter(o);
        return o;
    }
    engine::SceneObject* floor(float half = 60.f) { return box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    // A kit target standing on the ground at `feet`: a 1 m box around its centre.
    Target* target(const char* name, glm::vec3 feet, float hitPoints = 100.f) {
        auto* o = world.createUnborn(name);
        o->transform().localPosition = feet;
        auto* c = o->addComponent<engine::BoxCollider>();
        c->size = glm::vec3(1.f);
        c->center = glm::vec3(0, 0.5f, 0);
        auto* t = o->addComponent<Target>();
        t->hitPoints = hitPoints;
        t->removeDelay = -1.f;
        world.enter(o);
        return t;
    }

    struct Player {
        engine::SceneObject* root = nullptr;
        PlayerCharacter* character = nullptr;
        PlayerMovement* movement = nullptr;
        PlayerWeapons* weapons = nullptr;
        Weapon* pistol = nullptr;
        Weapon* grenade = nullptr;
    };
    // The player as the template builds it: capsule on layer 9, camera at eye height, a pistol
    // and the grenade weapon below the camera.
    Player player(glm::vec3 feet = {0, 0, 0}) {
        Player p;
        p.root = world.createUnborn("Player");
        p.root->setTag("Player");
        p.root->setLayer(9);
        p.root->transform().localPosition = feet;
        auto* cap = p.root->addComponent<engine::CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 1.8f;
        cap->center = glm::vec3(0, 0.9f, 0);
        p.character = p.root->addComponent<PlayerCharacter>();
        p.character->healthPackKey = kHealthPacks;
        p.movement = p.root->addComponent<PlayerMovement>();
        p.weapons = p.root->addComponent<PlayerWeapons>();
        auto* cam = world.createUnborn("Camera", p.root);
        cam->transform().localPosition = {0, 1.6f, 0};
        p.pistol = world.createUnborn("Pistol", cam)->addComponent<Weapon>();
        p.pistol->haveWeapon = true;
        p.pistol->ammo = 60;
        p.pistol->magazine = p.pistol->magazineSize = 12;
        p.grenade = world.createUnborn("Grenade", cam)->addComponent<Weapon>();
        p.grenade->isGrenade = true;
        p.grenade->grenadeKey = kGrenades;
        p.grenade->ammo = 0;
        world.enter(p.root);
        return p;
    }

    engine::PrefStore store;
    engine::World world;
};

}  // namespace fpskit::test
