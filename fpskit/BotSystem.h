#pragma once
// Drives the input actions for the bot each frame, before the frame hooks read them: picks the
// nearest living target, walks to it over the navigation mesh (a hidden guide agent finds the
// way), turns to aim (at one of its hit zones for the skill's share of targets), fires, reloads,
// heals when hurt and throws a grenade at a group.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace fpskit {

class HitZone;
class PlayerCharacter;
class PlayerMovement;
class PlayerWeapons;

class BotSystem : public engine::WorldSystem {
public:
    void beforeFrame(engine::World& world) override;
    void onSceneUnloaded(engine::World&) override;
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Input;

    // The targets the bot would consider now: the game's list and the kit's own targets.
    static void collectTargets(engine::World& world, std::vector<engine::SceneObject*>& out);
    engine::SceneObject* currentTarget() const { return target_.get(); }

private:
    void release();
    glm::vec3 routeDirection(engine::World& world, PlayerMovement& movement, glm::vec3 goal, float dt);
    // The move input that walks toward `goal` over the mesh, sidestepping when stuck.
    glm::vec2 walkToward(engine::World& world, PlayerMovement& movement, glm::vec3 goal, float dt);
    // Every gun empty: back to the level's ammo crate, looking where it goes. False without one.
    bool resupply(engine::World& world, PlayerMovement& movement, const PlayerWeapons& weapons, float dt);

    engine::Handle<engine::SceneObject> target_;
    engine::Handle<HitZone> aimZone_;  // the target's zone it aims at, or none for the body's middle
    engine::Handle<engine::SceneObject> guide_;
    bool driving_ = false;
    float repathIn_ = 0.f;
    float grenadeIn_ = 0.f;
    float healIn_ = 0.f;
    float changeIn_ = 0.f;
    float stuckFor_ = 0.f;
    float sidestepFor_ = 0.f;
    float sidestepSign_ = 1.f;
    glm::vec3 lastPosition_{0.f};
    float seenFor_ = 0.f;                                       // seconds the current target has been in sight
    float tellFor_ = 0.f;                                       // seconds it has been seen winding up to bite
    std::vector<engine::Handle<engine::SceneObject>> noticed_;  // targets it has reacted to
    float aimErrorIn_ = 0.f;                                    // seconds until a new aim error is drawn
    glm::vec2 aimOffset_{0.f};                                  // degrees of yaw and pitch the aim is off
    glm::vec3 walkDir_{0.f, 0.f, 1.f};
    bool lookAlong_ = false;  // the bot walked last frame, along walkDir_
    std::vector<engine::SceneObject*> scratch_;
};

}  // namespace fpskit
