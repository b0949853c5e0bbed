/*
 * Plays the current player by turning what it sees into look, move and button inputs. Each frame
 * beforeFrame heals if hurt, goes for ammunition if the guns are empty, and otherwise picks the
 * nearest target, turns to it, shoots and moves. Walking follows a hidden navigation agent that is
 * kept a little ahead of the player. Timers and the last position carry over between frames, and
 * walkToward leaves the direction of travel for the next frame's look.
 */
#include "fpskit/BotSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/physics/Collider.h"
#include "fpskit/AmmoCrate.h"
#include "fpskit/Bot.h"
#include "fpskit/BotTargets.h"
#include "fpskit/HitZone.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitQueries.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/PlayerWeapons.h"
#include "fpskit/Target.h"
#include "fpskit/Weapon.h"

namespace fpskit {

namespace {

constexpr float kNavSearch = 4.f;      // metres from a point to the mesh
constexpr float kGuideLead = 1.5f;     // metres the guide may walk ahead before it waits
constexpr float kGuideLost = 4.f;      // metres: farther than this the guide is put back
constexpr float kStuckSeconds = 1.5f;  // no progress for this long while walking means stuck
constexpr float kFieldOfView = 60.f;   // degrees either side of the view in which a target is seen
constexpr float kHeardWithin = 4.f;    // metres: closer than this a target is noticed wherever it is
// The animal animator's crouch before the first bite of an attack (assets/anim/animal.json).
constexpr const char* kWindUpState = "windup";

// Tries the chosen zone's collider, then the first collider found on the target or its children,
// then a point half a metre above its position.
glm::vec3 aimPoint(engine::SceneObject& target, const HitZone* zone) {
    if (const engine::Collider* c = zone ? zone->collider() : nullptr) return colliderCentre(*c);
    if (auto* c = target.getComponentInChildren<engine::Collider>()) return colliderCentre(*c);
    return target.position() + glm::vec3(0.f, 0.5f, 0.f);
}

// Whether the bot goes for one of the target's hit zones (its skill's share of targets, drawn
// once a target) and which; none for the middle of the body. A target without zones draws nothing.
HitZone* chooseAimZone(const engine::SceneObject& target, float share) {
    // The buffer is kept between calls to avoid a new allocation, so it must be cleared before
    // each use.
    static thread_local std::vector<HitZone*> zones;
    zones.clear();
    target.getComponentsInChildren<HitZone>(zones, false);
    // A zone without a collider gives no point to aim at.
    std::erase_if(zones, [](const HitZone* z) { return !z->collider(); });
    if (zones.empty() || share <= 0.f || engine::Random::range(0.f, 1.f) >= share) return nullptr;
    return zones[static_cast<size_t>(engine::Random::range(0, static_cast<int>(zones.size())))];
}

// Drops the height, so that slopes and steps do not affect headings or walking distances.
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

// The target crouches to spring: what a player sees coming before a bite.
bool windingUp(const engine::SceneObject& target) {
    const auto* anim = target.getComponent<engine::Animator>();
    return anim && anim->isInState(kWindUpState);
}

}  // namespace

// Merges three sources: the game's own list, the live Target components and the objects tagged
// "Target". The searches for duplicates matter because an object listed twice would count twice in
// a grenade group.
void BotSystem::collectTargets(engine::World& world, std::vector<engine::SceneObject*>& out) {
    out.clear();
    if (auto& collect = BotTargets::current().collect) {
        collect(out);
        // The loops after this follow the pointers without a test, so nulls must go first.
        out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    }
    // The kit's own targets count as well, whatever the game lists.
    for (auto* t : world.findObjectsOfType<Target>())
        if (t->alive() && t->object().activeInHierarchy() &&
            std::find(out.begin(), out.end(), &t->object()) == out.end())
            out.push_back(&t->object());
    for (auto* o : world.findAllWithTag("Target")) {
        if (!o->activeInHierarchy() || std::find(out.begin(), out.end(), o) != out.end()) continue;
        // A tagged object without a Target component still counts; only one known to be dead is
        // passed over.
        if (auto* t = o->getComponent<Target>(); t && !t->alive()) continue;
        out.push_back(o);
    }
}

// Runs every frame while the bot is off, so the flag makes it let go only once. Without it, the
// bot would keep clearing the inputs of the person playing.
void BotSystem::release() {
    if (!driving_) return;
    driving_ = false;
    InputActions::setHeld(Action::Fire, false);
    InputActions::setHeld(Action::Run, false);
    InputActions::setMove({0.f, 0.f});
}

// Everything remembered here refers to objects of the old scene; the next one starts with a new
// guide and no known targets.
void BotSystem::onSceneUnloaded(engine::World&) {
    release();
    noticed_.clear();
    target_.reset();
    aimZone_.reset();
    guide_.reset();
}

// Returns a flat direction whose length means nothing; walkToward normalises it.
glm::vec3 BotSystem::routeDirection(engine::World& world, PlayerMovement& movement, glm::vec3 goal, float dt) {
    const glm::vec3 pos = movement.object().position();
    const glm::vec3 straight = flat(goal - pos);
    const auto here = engine::NavMeshQuery::samplePosition(pos, kNavSearch);
    if (!here.found) return straight;  // no mesh: head straight for it

    auto* guide = guide_.get();
    if (!guide) {
        guide = world.createObject("BotGuide");
        guide->setPosition(here.point);
        auto* a = guide->addComponent<engine::NavMeshAgent>();
        a->speed = movement.runSpeed;
        a->radius = movement.radius;
        a->warp(here.point);
        guide_ = guide;
        // Zero makes the check below set a destination in this same frame.
        repathIn_ = 0.f;
    }
    auto* agent = guide->getComponent<engine::NavMeshAgent>();
    if (!agent) return straight;
    // Covers a player who was moved or blocked while the guide went on: it restarts from the mesh
    // point nearest the player.
    if (glm::length(flat(guide->position() - pos)) > kGuideLost) {
        agent->warp(here.point);
        repathIn_ = 0.f;
    }
    repathIn_ -= dt;
    if (repathIn_ <= 0.f) {
        repathIn_ = Bot::settings().repathSeconds;
        const auto dest = engine::NavMeshQuery::samplePosition(goal, kNavSearch);
        // A goal off the mesh is moved to the nearest mesh point; if none is near, the raw goal is
        // passed on.
        agent->setDestination(dest.found ? dest.point : goal);
    }
    const glm::vec3 lead = flat(guide->position() - pos);
    // The guide waits once it is more than 1.5 metres ahead, so the player steers along the bends
    // of the route and not across them.
    agent->setStopped(glm::length(lead) > kGuideLead);
    // With the guide almost underfoot, its direction is kept only while there is route left to
    // walk; otherwise the player heads straight for the goal.
    if (glm::length(lead) < 0.3f) return agent->hasPath() && agent->remainingDistance() > 0.5f ? lead : straight;
    return lead;
}

// Returns the move input and needs lastPosition_ to hold the previous frame's position, so callers
// update that only after this call.
glm::vec2 BotSystem::walkToward(engine::World& world, PlayerMovement& movement, glm::vec3 goal, float dt) {
    const glm::vec3 pos = movement.object().position();
    glm::vec3 dir = routeDirection(world, movement, goal, dt);
    const float moved = glm::length(flat(pos - lastPosition_));
    // Less than half a walking step counts as no progress: at 5 metres a second and a frame of
    // 0.02 seconds, under 0.05 metres.
    stuckFor_ = moved < 0.5f * movement.walkSpeed * dt ? stuckFor_ + dt : 0.f;
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0.f;
        sidestepFor_ = 1.f;
        // Flipping the sign makes the next attempt go round the other side.
        sidestepSign_ = -sidestepSign_;
    }
    if (sidestepFor_ > 0.f) {
        sidestepFor_ -= dt;
        // Turns the direction a quarter and keeps 0.3 of the old one, which gives about 73 degrees
        // off the route for one second.
        dir = glm::vec3(dir.z, 0.f, -dir.x) * sidestepSign_ + dir * 0.3f;
    }
    // A zero vector cannot be normalised.
    if (glm::length(dir) <= 1e-4f) return glm::vec2(0.f);
    dir = glm::normalize(dir);
    walkDir_ = dir;
    lookAlong_ = true;
    // The move input is relative to the view, so the world direction is projected on the view's
    // right and forward axes. At yaw 90 forward is +x, and walking towards +x gives (0, 1).
    const float yr = glm::radians(movement.yaw());
    const glm::vec3 forward{std::sin(yr), 0.f, std::cos(yr)};
    const glm::vec3 right{std::cos(yr), 0.f, -std::sin(yr)};
    return {glm::dot(dir, right), glm::dot(dir, forward)};
}

// True means the frame has been spent on walking to a crate and the caller must not fight as well.
// With no crate in the world the normal play goes on.
bool BotSystem::resupply(engine::World& world, PlayerMovement& movement, const PlayerWeapons& weapons, float dt) {
    if (!weapons.outOfAmmunition()) return false;
    const glm::vec3 pos = movement.object().position();
    const AmmoCrate* crate = AmmoCrate::nearest(world, pos);
    if (!crate) return false;
    // Dropping the target makes the next fight start with fresh sight timers and a new choice of
    // aim zone.
    target_.reset();
    InputActions::setHeld(Action::Fire, false);
    const float yawError =
        lookAlong_ ? std::remainder(glm::degrees(std::atan2(walkDir_.x, walkDir_.z)) - movement.yaw(), 360.f) : 0.f;
    const float maxTurn = Bot::settings().turnRate * dt;
    InputActions::addLook({std::clamp(yawError, -maxTurn, maxTurn), std::clamp(-movement.pitch(), -maxTurn, maxTurn)});
    // Read above for the look and cleared before walkToward, which sets it again only if there is
    // a direction to walk in.
    lookAlong_ = false;
    InputActions::setMove(walkToward(world, movement, crate->object().position(), dt));
    InputActions::setHeld(Action::Run, true);
    lastPosition_ = pos;
    return true;
}

void BotSystem::beforeFrame(engine::World& world) {
    PlayerCharacter* player = PlayerCharacter::current.get();
    const float dt = engine::Time::delta();
    if (!Bot::enabled()) {
        release();
        if (auto* g = guide_.get()) world.destroy(g);  // the hidden helper goes with the bot
        guide_.reset();
        return;
    }
    // A frame without elapsed time is treated like having no player: the inputs are let go.
    if (!player || !player->isActiveAndEnabled() || dt <= 0.f || !player->alive()) {
        release();
        return;
    }
    auto* movement = player->getComponent<PlayerMovement>();
    auto* weapons = player->getComponent<PlayerWeapons>();
    if (!movement || !weapons) {
        release();
        return;
    }
    driving_ = true;
    const auto& s = Bot::settings();
    engine::SceneObject& body = player->object();
    const glm::vec3 pos = body.position();

    healIn_ -= dt;
    // At most one press a second. With 100 starting hit points and healBelow 0.5, the first comes
    // below 50.
    if (s.usesHealthPacks && player->hitPoints < player->startHitPoints * s.healBelow && player->healthPacks() >= 1 &&
        healIn_ <= 0.f) {
        InputActions::press(Action::UseHealthPack);
        healIn_ = 1.f;
    }

    if (resupply(world, *movement, *weapons, dt)) return;

    collectTargets(world, scratch_);
    engine::SceneObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (auto* t : scratch_) {
        const float d = glm::distance(t->position(), pos);
        if (d < best) {
            best = d;
            nearest = t;
        }
    }
    // The aim zone is drawn when the target changes and not every frame, which would make the aim
    // jump about.
    if (nearest != target_.get()) {
        seenFor_ = tellFor_ = 0.f;
        aimZone_ = nearest ? chooseAimZone(*nearest, s.vitalAim) : nullptr;
    }
    target_ = nearest;
    if (!nearest) {
        InputActions::setHeld(Action::Fire, false);
        InputActions::setMove({0.f, 0.f});
        return;
    }

    // Aim.
    engine::SceneObject& eye = movement->eyeObject();
    const glm::vec3 eyePos = eye.position();
    const glm::vec3 aim = aimPoint(*nearest, aimZone_.get());
    const glm::vec3 d = aim - eyePos;
    // The floor keeps the divisions by dist below from dividing by zero.
    const float dist = std::max(glm::length(d), 1e-3f);
    if (s.aimError > 0.f) {
        aimErrorIn_ -= dt;
        // The error is held between draws, so the aim stays off to one side for a while instead of
        // shaking.
        if (aimErrorIn_ <= 0.f) {
            aimErrorIn_ = s.aimErrorSeconds;
            aimOffset_ = {engine::Random::range(-s.aimError, s.aimError),
                          engine::Random::range(-s.aimError, s.aimError)};
        }
    } else {
        aimOffset_ = glm::vec2(0.f);
    }
    // The true direction without the aim error, used for the field of view. The remainder picks
    // the shorter turn: from yaw -170 to 170 is -20 degrees, not 340.
    const float targetYawError = std::remainder(glm::degrees(std::atan2(d.x, d.z)) - movement->yaw(), 360.f);
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z)) + aimOffset_.x;
    const float wantPitch = glm::degrees(std::atan2(d.y, glm::length(flat(d)))) + aimOffset_.y;
    float yawError = std::remainder(wantYaw - movement->yaw(), 360.f);
    float pitchError = wantPitch - movement->pitch();

    // Sight: the first thing along the line to the target is the target.
    auto sight = raycastIgnoring(eyePos, d / dist, dist + 1.f, &body);
    const bool clear = sight && sight->collider && isUnder(&sight->collider->object(), nearest);

    // A person reacts to what they see ahead of them or hear right beside them, and only after a moment.
    const bool seen = clear && (std::abs(targetYawError) <= kFieldOfView || dist <= kHeardWithin);
    // The time adds up over separate glimpses; only a change of target resets it.
    if (seen) seenFor_ += dt;
    // Once noticed, a target stays known: turning to another and back costs no second reaction.
    const auto known = std::find(noticed_.begin(), noticed_.end(), engine::Handle<engine::SceneObject>(nearest));
    const bool noticed = s.reactionSeconds <= 0.f || known != noticed_.end() || seenFor_ >= s.reactionSeconds;
    if (noticed && known == noticed_.end() && s.reactionSeconds > 0.f) {
        // Handles of destroyed objects are cleared out whenever one is added, so the list does not
        // grow for ever. This invalidates known, which must not be used afterwards.
        std::erase_if(noticed_, [](const auto& h) { return !h; });
        noticed_.emplace_back(nearest);
    }
    if (!noticed) {
        // Until then it looks where it walks, level.
        yawError = lookAlong_
                       ? std::remainder(glm::degrees(std::atan2(walkDir_.x, walkDir_.z)) - movement->yaw(), 360.f)
                       : 0.f;
        pitchError = -movement->pitch();
    }
    // Limits the turn by time: 120 degrees a second gives 2 degrees in a frame of 1/60 second.
    const float maxTurn = s.turnRate * dt;
    InputActions::addLook({std::clamp(yawError, -maxTurn, maxTurn), std::clamp(pitchError, -maxTurn, maxTurn)});
    // Near targets look bigger, so the tolerance widens to the angle of 0.35 metres: about 4
    // degrees at 5 metres, while at 25 metres aimTolerance is the larger.
    const float tolerance = std::max(s.aimTolerance, glm::degrees(std::atan(0.35f / dist)));
    // The errors were measured before this frame's turn, hence the added maxTurn. They include the
    // aim error, so the bot can fire while pointing beside the target.
    const bool aimed = noticed && std::abs(yawError) <= tolerance + maxTurn &&
                       std::abs(pitchError) <= tolerance + maxTurn;

    // Weapon.
    Weapon* gun = weapons->current();
    const float range = gun ? gun->range * 0.9f : 0.f;
    changeIn_ -= dt;
    // An empty magazine is reloaded from the reserve. With no reserve the gun is changed, at most
    // once a second, so that the bot does not flick through the guns every frame.
    if (gun && gun->magazine <= 0 && !gun->reloading()) {
        if (gun->ammo > 0) InputActions::press(Action::Reload);
        else if (changeIn_ <= 0.f) {
            InputActions::press(Action::GunChange);
            changeIn_ = 1.f;
        }
    }
    // Set every frame, so the trigger is released as soon as one of the conditions fails.
    InputActions::setHeld(Action::Fire, gun && clear && aimed && dist <= range && gun->magazine > 0);

    grenadeIn_ -= dt;
    if (Weapon* g = weapons->grenade(); g && g->ammo > 0 && grenadeIn_ <= 0.f && clear && noticed &&
                                        std::abs(yawError) < 5.f && dist >= s.grenadeMinDistance &&
                                        dist <= s.grenadeMaxDistance) {
        int group = 0;
        for (auto* t : scratch_)
            if (glm::distance(t->position(), nearest->position()) <= s.grenadeGroupRadius) ++group;
        // The nearest target counts itself, so two means at least one other close to it.
        if (group >= 2) {
            InputActions::press(Action::Grenade);
            grenadeIn_ = s.grenadeCooldown;
        }
    }

    // An animal winding up to bite, seen for the bot's reaction time: out of its reach before it
    // strikes, still shooting. The novice's reaction comes after the strike.
    const bool tell = seen && windingUp(*nearest);
    // Starts again from zero when the crouch ends or the target is out of sight.
    tellFor_ = tell ? tellFor_ + dt : 0.f;
    const bool dodge = tell && tellFor_ >= s.reactionSeconds && dist <= s.coverDistance;

    // Walk.
    const float engage = gun ? std::min(range, s.engageDistance) : 1.5f;
    // Hurt, with an animal in reach: back away from it, still shooting.
    const bool backOff = dodge || (s.usesCover && player->hitPoints < player->startHitPoints &&
                                   dist <= s.coverDistance && noticed);
    // The bot also walks towards a target it has not noticed yet; backing away takes priority over
    // walking.
    const bool walk = (!noticed || dist > engage || !clear) && !backOff;
    glm::vec2 move{0.f};
    // Cleared only after the look above has used last frame's value; walkToward sets it again for
    // the next.
    lookAlong_ = false;
    if (backOff) {
        const glm::vec3 away = flat(pos - nearest->position());
        if (glm::length(away) > 1e-4f) {
            const glm::vec3 dir = glm::normalize(away);
            const float yr = glm::radians(movement->yaw());
            const glm::vec3 forward{std::sin(yr), 0.f, std::cos(yr)};
            const glm::vec3 right{std::cos(yr), 0.f, -std::sin(yr)};
            move = {glm::dot(dir, right), glm::dot(dir, forward)};
        }
    } else if (walk) {
        move = walkToward(world, *movement, nearest->position(), dt);
    } else {
        // Standing still on purpose must not count towards being stuck.
        stuckFor_ = 0.f;
    }
    // Must follow walkToward, which compares against the previous frame's position.
    lastPosition_ = pos;
    InputActions::setMove(move);
    InputActions::setHeld(Action::Run, backOff || (walk && dist > s.runBeyond));
}

}  // namespace fpskit
