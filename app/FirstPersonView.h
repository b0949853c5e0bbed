#pragma once
// What the first-person view adds to a frame: the held gun (its hold, recoil, sway, bob, the
// switch dip and the move to the sights), the muzzle flash, tracers and impact puffs, thrown
// grenades with their arc, blasts and the camera shake they cause, animals flinching, and the
// crosshair with its hit and kill marks, the marks pointing where bites came from, the scope, the
// pain overlay and the HUD message.
// No SDL or OpenGL here: it only fills the renderers' descriptions.

#include <glm/vec2.hpp>

#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

namespace engine {
class World;
}
namespace fpskit {
class PlayerCharacter;
class Weapon;
}  // namespace fpskit

namespace app {

class FirstPersonView {
public:
    // `playing`: the player may act (alive, game not paused); otherwise the HUD marks stay off
    // so that a shown panel is not drawn under a bright crosshair.
    void update(const engine::World& world, fpskit::PlayerCharacter* player, bool playing, engine::SceneView& view,
                engine::UiOverlay& overlay);

private:
    void addShotEffects(const engine::World& world, glm::vec3 muzzle, double now, engine::SceneView& view) const;

    const fpskit::Weapon* lastGun_ = nullptr;
    int lastMagazine_ = 0;
    double lastShotAt_ = -1e9;
    float kick_ = 0.f;
    float stride_ = 0.f;
    float aim_ = 0.f;
};

}  // namespace app
