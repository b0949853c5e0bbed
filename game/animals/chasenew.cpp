#include "game/animals/chasenew.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"
#include "game/animals/ReferenceFrame.h"

namespace game {

namespace {
// Units walked per sixtieth of a second of game time: 3 units a second, none while time stands still.
constexpr float kStep = 0.05f;
}  // namespace

void chasenew::onStart() {
    instance = this;
    anim = object().getComponent<engine::Animator>();
    terrain_ = world().findObjectOfType<engine::LevelTerrain>();
    if (auto* t = terrain_.get()) {
        const glm::vec3 at = object().position();
        overGround_ = at.y - t->heightAt(at.x, at.z);
    }
}

void chasenew::onFrame() {
    auto* target = player.get();
    auto* a = anim.get();
    const float dt = engine::Time::delta();
    if (target) {
        const float d = glm::distance(target->position(), object().position());
        if (d < Chase_Distancee) {
            glm::vec3 dir = target->position() - object().position();
            dir.y = 0.f;
            if (glm::dot(dir, dir) > 0.f)
                object().setRotation(glm::slerp(object().rotation(), engine::lookRotation(dir), shareOver(0.5f, dt)));
            if (a) a->setBool("walk", false);
            if (glm::length(dir) > 5.0f) {
                glm::vec3 to = object().position() + object().forward() * (kStep * perReferenceFrame(dt));
                // Forward is level; over a hill or down a valley it keeps its feet on the ground.
                if (auto* t = terrain_.get()) to.y = t->heightAt(to.x, to.z) + overGround_;
                object().setPosition(to);
                if (a) {
                    a->setBool("run", true);
                    a->setBool("Attack", false);
                }
            } else if (a) {
                a->setBool("Attack", true);
                a->setBool("run", false);
            }
        } else if (a) {
            a->setBool("walk", true);
            a->setBool("run", false);
            a->setBool("isattacking", false);
        }
    }
    if (EnemyHealth <= 0.f) {
        engine::Log::debug("Enemy Die");
        if (a) a->setTrigger("Dead");
        // Scheduled again every frame; the first schedule decides when it goes.
        world().destroy(&object(), 5.0);
    }
}

namespace {
const engine::Registration<chasenew> reg("chasenew", [](auto& t) {
    t.field("player", &chasenew::player)
        .field("EnemyHealth", &chasenew::EnemyHealth)
        .field("Chase_Distancee", &chasenew::Chase_Distancee);
});
}

}  // namespace game
