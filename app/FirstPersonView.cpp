/*
 * Turns the player, the weapon in hand and the recent marks of ShotFeedback into entries of a
 * SceneView and a UiOverlay. An update first adds what does not need a living player (hidden
 * objects, pain, shake, flinches, shot effects), then the crosshair and HUD marks, and last the
 * held gun, returning early once a stage has nothing to show. Impacts and blasts are drawn from
 * their age alone. The gun's kick, stride, aim and last magazine carry over between frames, so
 * update belongs once in each frame.
 */
#include "app/FirstPersonView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/CameraShake.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelRenderer.h"
#include "engine/render/data/ViewModelMotion.h"
#include "fpskit/GrenadeProjectile.h"
#include "fpskit/HudMessages.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/PlayerWeapons.h"
#include "fpskit/ShotFeedback.h"
#include "fpskit/Weapon.h"

namespace app {

namespace {

using engine::EffectShape;
using fpskit::Action;
using fpskit::InputActions;
using fpskit::ShotFeedback;

constexpr float kFlashSeconds = 0.06f;
constexpr float kTracerSeconds = 0.08f;
constexpr float kAimSeconds = 0.15f;  // hip to sights

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The model a weapon object is drawn as: its own ModelRenderer, else by its name.
std::string weaponModel(const fpskit::Weapon& w) {
    // A model name set on the object passes through as it is, so callers may get names other than
    // the five below.
    if (const auto* r = w.object().getComponent<engine::ModelRenderer>(); r && !r->model.empty()) return r->model;
    const std::string n = lower(w.object().name());
    if (w.isGrenade || n.find("grenade") != std::string::npos || n.find("gernade") != std::string::npos)
        return "grenade";
    // The order decides names that match twice: "Sniper Rifle" is a sniper because that word is
    // tried before "rifle".
    for (const char* m : {"sniper", "smg", "rifle", "pistol"})
        if (n.find(m) != std::string::npos) return m;
    if (n.find("sub") != std::string::npos || n.find("uzi") != std::string::npos) return "smg";
    if (n.find("ak") != std::string::npos || n.find("assault") != std::string::npos) return "rifle";
    return "pistol";
}

// How hard each gun kicks back in the hands.
float recoilOf(const std::string& model) {
    if (model == "sniper") return 1.6f;
    if (model == "rifle") return 0.8f;
    if (model == "smg") return 0.45f;
    // Pistols, grenades and models named by their own ModelRenderer all end here.
    return 0.6f;
}

// An object counts as below itself, and a null child gives false.
bool isBelow(const engine::SceneObject* child, const engine::SceneObject* ancestor) {
    for (; child; child = child->parent())
        if (child == ancestor) return true;
    return false;
}

// A fixed scatter of unit-ish directions, so that every blast throws its debris the same way.
glm::vec3 scatter(int i) {
    const float a = float(i) * 2.39996f;  // golden angle
    // The height stays between 0.45 and 0.95, so nothing is thrown downwards, and `side` brings
    // the vector to unit length: i = 0 gives about (0.89, 0.45, 0).
    const float up = 0.45f + 0.5f * std::fmod(float(i) * 0.618034f, 1.f);
    const float side = std::sqrt(std::max(0.f, 1.f - up * up));
    return {std::cos(a) * side, up, std::sin(a) * side};
}

glm::mat4 placed(glm::vec3 at, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.f), at), size); }

// A stretched cube from `a` to `b`, `width` metres across.
glm::mat4 streak(glm::vec3 a, glm::vec3 b, float width) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // Too short to have a direction: dividing by the length would blow up, so a small cube marks
    // the spot.
    if (len < 1e-4f) return placed(a, glm::vec3(width));
    const glm::vec3 f = d / len;
    // The cross product with a nearly parallel axis shrinks towards zero and cannot be normalised,
    // so steep streaks take the x axis as their helper.
    const glm::vec3 up = std::abs(f.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 r = glm::normalize(glm::cross(up, f)), u = glm::cross(f, r);
    glm::mat4 m(1.f);
    // The columns are the streak's own axes: two of `width` and one as long as the gap, centred
    // halfway. A cube one unit across about its origin thus reaches exactly from `a` to `b`.
    m[0] = glm::vec4(r * width, 0.f);
    m[1] = glm::vec4(u * width, 0.f);
    m[2] = glm::vec4(f * len, 0.f);
    m[3] = glm::vec4((a + b) * 0.5f, 1.f);
    return m;
}

void addBlast(const fpskit::BlastMark& b, float age, engine::SceneView& view) {
    // A mark with a tiny or zero radius still gets a visible blast.
    const float r = std::max(b.radius, 1.f);
    // The flash: a white-hot ball that swells and is gone within a fifth of a second.
    if (age < 0.2f) {
        const float k = age / 0.2f;
        view.effects.push_back({EffectShape::Kind::Sphere,
                                placed(b.centre, glm::vec3(r * (0.35f + 0.5f * k))),
                                {1.f, 0.92f, 0.65f, 0.9f * (1.f - k)},
                                true});
    }
    // The fireball outlasts the flash and climbs 0.4 while it fades; for a radius of 4 its scale
    // grows from 0.8 to 1.8.
    if (age < 0.45f) {
        const float k = age / 0.45f;
        view.effects.push_back({EffectShape::Kind::Sphere,
                                placed(b.centre + glm::vec3(0, 0.4f * k, 0), glm::vec3(r * (0.2f + 0.25f * k))),
                                {1.f, 0.5f, 0.12f, 0.75f * (1.f - k)},
                                true});
    }
    // Dust: brown clouds rolling outwards and up, thinning as they spread.
    const float life = float(ShotFeedback::kBlastSeconds);
    const float k = std::clamp(age / life, 0.f, 1.f);
    // Eases out: at half the life the cloud has already covered 0.75 of its way, then it slows.
    const float spread = 1.f - (1.f - k) * (1.f - k);
    for (int i = 0; i < 7; ++i) {
        const glm::vec3 d = scatter(i * 3 + 1);
        const glm::vec3 at = b.centre + glm::vec3(d.x * r * 0.55f * spread, 0.3f + spread * (0.6f + d.y),
                                                  d.z * r * 0.55f * spread);
        const float size = 0.8f + r * 0.6f * spread;
        view.effects.push_back({EffectShape::Kind::Sphere,
                                placed(at, glm::vec3(size, size * 0.8f, size)),
                                {0.52f, 0.45f, 0.36f, 0.55f * (1.f - k)},
                                false});
    }
    // Debris: clods thrown out on arcs, gone once they fall back.
    if (age < 1.2f)
        for (int i = 0; i < 16; ++i) {
            // Launch speeds run from 6 to 12.4 in five steps, so the clods do not land together.
            const glm::vec3 v = scatter(i) * (6.f + float(i % 5) * 1.6f);
            // The position follows from the age alone (4.9 is half of gravity's 9.8), so nothing
            // is stored per clod. Clod 0 rises at 2.7 and falls below the cut-off under the blast
            // after about 0.65 seconds.
            glm::vec3 at = b.centre + v * age + glm::vec3(0.f, -4.9f * age * age, 0.f);
            if (at.y < b.centre.y - 0.3f) continue;
            const float s = 0.07f + 0.03f * float(i % 3);
            glm::mat4 m = glm::translate(glm::mat4(1.f), at);
            m = glm::rotate(m, age * (8.f + float(i)), glm::normalize(glm::vec3(1.f, float(i % 3), 0.5f)));
            view.effects.push_back(
                {EffectShape::Kind::Cube, glm::scale(m, glm::vec3(s)), {0.3f, 0.24f, 0.17f, 1.f}, false});
        }
}

}  // namespace

void FirstPersonView::addShotEffects(const engine::World& world, glm::vec3 muzzle, double now,
                                     engine::SceneView& view) const {
    // Each mark is redrawn from its age, so this method can stay const. `muzzle` is a point in the
    // world, and only the tracers use it.
    for (const fpskit::Impact& i : ShotFeedback::impacts(now)) {
        const float age = float(now - i.at);
        if (age < 0.f) continue;
        // The tracer: a short bright streak running out to where the round landed, starting a
        // little ahead of the gun so that it never fills the view.
        if (age < kTracerSeconds) {
            const float t = age / kTracerSeconds, len = glm::distance(muzzle, i.point);
            // Shorter shots get no tracer. The limit also keeps the division below away from zero
            // and the end point beyond the 1.5 metres where the streak begins.
            if (len > 2.f) {
                const glm::vec3 dir = (i.point - muzzle) / len;
                // For a shot of 20 metres the head starts at 7.05 with the tail at 1.5; by t = 0.7
                // the head has arrived at 20 and the tail, 6 behind, is at 14.
                const float head = 1.5f + (len - 1.5f) * std::min(1.f, t + 0.3f);
                const float tail = std::max(1.5f, head - std::max(2.f, len * 0.3f));
                view.effects.push_back({EffectShape::Kind::Cube,
                                        streak(muzzle + dir * tail, muzzle + dir * head, 0.012f),
                                        {1.f, 0.9f, 0.55f, 0.8f},
                                        true});
            }
        }
        // The puff: dust kicked off the ground or rock, a red spray off an animal.
        const bool flesh = i.surface == fpskit::Surface::Flesh;
        const float life = flesh ? 0.45f : float(ShotFeedback::kImpactSeconds);
        if (age >= life) continue;
        const float k = age / life;
        const glm::vec4 colour = flesh ? glm::vec4(0.75f, 0.04f, 0.03f, 0.95f * (1.f - k))
                                       : glm::vec4(0.58f, 0.53f, 0.44f, 0.7f * (1.f - k));
        // The square root makes the puff burst open and then slow down: on flesh it grows from
        // 0.09 to 0.45.
        const float grow = (flesh ? 0.36f : 0.42f) * (0.25f + std::sqrt(k));
        for (int p = 0; p < 3; ++p) {
            // The impact's own time picks the directions, so a puff keeps its shape from frame to
            // frame while different impacts look different. The first ball has p = 0 and stays on
            // the surface normal.
            const glm::vec3 d = scatter(p + int(i.at * 1000.0) % 7);
            const glm::vec3 at = i.point + i.normal * (0.05f + 0.25f * k) +
                                 glm::vec3(d.x, d.y * 0.5f, d.z) * 0.12f * float(p);
            view.effects.push_back(
                {EffectShape::Kind::Sphere, placed(at, glm::vec3(grow * (1.f - 0.2f * float(p)))), colour, false});
        }
    }
    for (const fpskit::BlastMark& b : ShotFeedback::blasts(now)) addBlast(b, float(now - b.at), view);
    // Grenades in flight: the grenade itself, a little larger than life so it reads at a distance, and its arc.
    for (const fpskit::GrenadeProjectile* g : world.findObjectsOfType<fpskit::GrenadeProjectile>(false)) {
        if (!g->isActiveAndEnabled()) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.f), g->object().position());
        m = glm::rotate(m, float(now) * 9.f, glm::vec3(1.f, 0.3f, 0.f));
        view.models.push_back({"grenade", glm::scale(m, glm::vec3(2.2f))});
        const auto& trail = g->trail();
        // Starts at 1 because each streak joins a point to the one before it; a trail of no points
        // or one draws nothing. Later segments are brighter: with 10 points the fade runs from 0.1
        // to 0.9.
        for (size_t t = 1; t < trail.size(); ++t) {
            const float fade = float(t) / float(trail.size());
            view.effects.push_back({EffectShape::Kind::Cube,
                                    streak(trail[t - 1], trail[t], 0.05f),
                                    {1.f, 1.f, 0.92f, 0.55f * fade},
                                    true});
        }
    }
}

void FirstPersonView::update(const engine::World& world, fpskit::PlayerCharacter* player, bool playing,
                             engine::SceneView& view, engine::UiOverlay& overlay) {
    // Marks, aim and kick run on real, unscaled time; only the stride further down follows the
    // game's scaled time.
    const double now = engine::Time::realtime();
    const float dt = engine::Time::unscaledDelta();
    if (!player) return;
    const engine::Camera* camera = engine::Camera::current(world);
    // The body is hidden only when the camera sits on the player; a camera elsewhere in the scene
    // still sees it.
    if (camera && isBelow(&camera->object(), &player->object())) view.hidden.push_back(&player->object());
    if (auto* pain = player->painOverlay.get()) overlay.fullscreen.push_back(pain);
    auto* hands = player->object().getComponent<fpskit::PlayerWeapons>();
    if (!hands) hands = player->object().getComponentInChildren<fpskit::PlayerWeapons>();
    // Every carried weapon is hidden in the scene, since the current one is drawn through
    // `view.viewModel` instead; otherwise it would appear twice.
    if (hands)
        for (fpskit::Weapon* w : hands->weapons()) view.hidden.push_back(&w->object());

    // Blasts shake the eye by how close they went off.
    if (camera) {
        float amplitude = 0.f;
        for (const fpskit::BlastMark& b : ShotFeedback::blasts(now))
            amplitude += engine::cameraShakeAmplitude(glm::distance(b.centre, camera->object().position()), b.radius,
                                                      float(now - b.at));
        // Blasts add up, but the cap keeps several at once from throwing the view about.
        view.cameraShake = engine::cameraShakeOffset(std::min(amplitude, 0.3f), float(now));
    }
    // Animals jerk back from the rounds that hit them.
    for (const fpskit::Impact& i : ShotFeedback::impacts(now)) {
        const engine::SceneObject* o = i.object.get();
        if (i.surface != fpskit::Surface::Flesh || !o) continue;
        if (const float f = ShotFeedback::flinch(o, now); f > 0.f)
            view.flinches.push_back({o, f, ShotFeedback::flinchDirection(o).value_or(glm::vec3(0, 0, 1))});
    }

    // An estimate in the camera's frame (a little right, down and ahead) and not a point on the
    // gun's model, so tracers need no gun in hand. Without a camera they start from the world's
    // origin.
    glm::vec3 muzzle = camera ? camera->object().position() : glm::vec3(0.f);
    if (camera) muzzle += camera->object().rotation() * glm::vec3(0.15f, -0.12f, 0.5f);
    // Comes before the return below, so that tracers, puffs and grenades in flight go on after the
    // player has died.
    addShotEffects(world, muzzle, now, view);

    if (!player->alive() || !hands) return;
    overlay.scope = hands->scoped();
    // A scene's own crosshair mark would sit on the reticle.
    if (overlay.scope)
        world.forEachObject([&](engine::SceneObject& o) {
            if (o.name() == "Crosshair") overlay.hidden.push_back(&o);
        });
    overlay.crosshair = playing && !overlay.scope;
    if (playing) {
        float strength = 0.f;
        switch (ShotFeedback::marker(now, &strength)) {
            case fpskit::HitMarker::Hit: overlay.marker = engine::UiOverlay::Marker::Hit; break;
            case fpskit::HitMarker::Kill: overlay.marker = engine::UiOverlay::Marker::Kill; break;
            case fpskit::HitMarker::None: break;
        }
        overlay.markerStrength = strength;
        overlay.message = fpskit::HudMessages::current(now, &overlay.messageFade);
        // Where the bites came from, turned with the player's facing.
        if (const auto* movement = player->object().getComponent<fpskit::PlayerMovement>())
            for (const fpskit::DamageMark& m :
                 player->damageDirections.marks(player->object().position(), movement->yaw(), now))
                overlay.damage.push_back({m.bearing, m.strength});
    }
    const fpskit::Weapon* gun = hands->current();
    if (!gun || overlay.scope) {
        // No gun is drawn here, so the next one shown starts from the hip and not halfway to the
        // sights.
        aim_ = 0.f;
        return;
    }
    view.viewModel = weaponModel(*gun);
    const engine::Model* model = engine::ModelLibrary::find(view.viewModel);

    // Held where the player template puts it under the camera, when it is there.
    glm::mat4 hold = glm::translate(glm::mat4(1.f), glm::vec3(0.2f, -0.2f, 0.42f));
    if (camera && isBelow(&gun->object(), &camera->object())) {
        const auto& c = camera->object();
        const glm::mat4 cameraFrame = glm::translate(glm::mat4(1.f), c.position()) * glm::mat4_cast(c.rotation());
        // Brings the gun's world matrix into the camera's frame. The frame is built from position
        // and rotation only, so a scale on the camera or its parents stays in the hold.
        hold = glm::inverse(cameraFrame) * gun->object().worldMatrix();
    }
    // Zoomed without a scope: down the sights, the sight line on the eye.
    const float aimTarget = hands->zoomed() ? 1.f : 0.f;
    // Moves at a fixed rate and lands exactly on the target, since the step is cut to what is
    // left: with a dt of 0.03 it goes 0.2 a frame and needs five frames.
    aim_ += std::clamp(aimTarget - aim_, -dt / kAimSeconds, dt / kAimSeconds);
    const glm::vec3 hip(hold[3]);
    const float holdScale = glm::length(glm::vec3(hold[1]));  // the template may hold a model scaled
    // Only the translation is replaced; the hold's rotation and scale stay. The sight height
    // belongs to the unscaled model, so it is multiplied by the hold's scale to match what is
    // drawn.
    hold[3] = glm::vec4(engine::aimedHold(hip, (model ? model->sightHeight : 0.06f) * holdScale, aim_), 1.f);

    // A change of gun takes over the new count before the comparison; otherwise going from 30
    // rounds to a gun with 7 would look like a shot.
    if (gun != lastGun_) lastMagazine_ = gun->magazine;
    // A shot is recognised by the magazine going down; a reload raises the count and causes no
    // kick.
    if (gun->magazine < lastMagazine_) {
        kick_ = 1.f;
        lastShotAt_ = now;
    }
    lastMagazine_ = gun->magazine;
    // Kept only to compare addresses and never dereferenced, so the weapon may be gone by the next
    // frame.
    lastGun_ = gun;
    // Dies away in about 0.14 seconds, and already loses its first share in the frame of the shot.
    kick_ = std::max(0.f, kick_ - dt * 7.f);

    engine::ViewModelInput in;
    in.seconds = float(now);
    in.kick = kick_;
    in.recoil = recoilOf(view.viewModel);
    const glm::vec2 move = InputActions::move();
    // The cap keeps diagonal input, such as (1, 1) with a length of 1.41, from counting as faster
    // than a full walk.
    in.walk = std::min(1.f, glm::length(move)) * (engine::Time::timeScale() > 0.f ? 1.f : 0.f);
    in.running = InputActions::active(Action::Run);
    // The phase is summed up frame by frame. Multiplying the time by the current rate would make
    // the bob jump whenever the player starts or stops running.
    stride_ += engine::Time::delta() * in.walk * (in.running ? 11.f : 7.5f);
    in.stride = stride_;
    in.aim = aim_;
    in.raise = hands->switchProgress();
    view.viewModelPlacement = engine::viewModelMatrix(hold, engine::viewModelMotion(in));
    const float sinceShot = float(now - lastShotAt_);
    // Falls evenly to nothing: 0.03 seconds after the shot it is 0.5. `lastShotAt_` starts far in
    // the past, so no flash shows before the first shot.
    view.muzzleFlash = sinceShot < kFlashSeconds ? 1.f - sinceShot / kFlashSeconds : 0.f;
}

}  // namespace app
