#pragma once
// What the player should see of their own shots and throws: where each round landed (dust, or a
// red puff on something that bleeds), hit and kill confirmations on the crosshair, the body that
// flinches, and grenade blasts. The kit records shots; the game confirms hits on its animals;
// the window draws it all. Times are the engine's unscaled seconds, so markers fade while paused.
// Each session keeps its own.

#include <deque>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace engine {
class SceneObject;
struct RaycastHit;
}  // namespace engine

namespace fpskit {

enum class Surface { Dust, Flesh };
enum class HitMarker { None, Hit, Kill };

struct Impact {
    glm::vec3 from{0.f};   // where the round left (the eye), metres
    glm::vec3 point{0.f};  // where it landed
    glm::vec3 normal{0.f, 1.f, 0.f};
    Surface surface = Surface::Dust;
    double at = 0.0;                             // unscaled seconds
    engine::Handle<engine::SceneObject> object;  // what was hit
};

// The last round that killed: from the eye to where it struck (for the kill camera).
struct KillShot {
    glm::vec3 from{0.f};
    glm::vec3 point{0.f};
    double at = 0.0;                             // unscaled seconds
    engine::Handle<engine::SceneObject> object;  // what it struck
};

struct BlastMark {
    glm::vec3 centre{0.f};
    float radius = 6.f;  // metres
    double at = 0.0;
};

class ShotFeedback {
public:
    static constexpr double kHitMarkerSeconds = 0.25;
    static constexpr double kKillMarkerSeconds = 0.6;
    static constexpr double kImpactSeconds = 0.7;
    static constexpr double kFlinchSeconds = 0.35;
    static constexpr double kBlastSeconds = 2.0;

    // A round leaves the gun; hits confirmed until endShot belong to it.
    static void beginShot();
    // The game (or the kit's own Target) took damage from the player; `kill` when it died of it.
    static void confirmHit(bool kill, double now);
    // The round's ray, after every hook ran: records the impact (none for a miss).
    static void endShot(glm::vec3 from, const engine::RaycastHit* hit, double now);
    static void blast(glm::vec3 centre, float radius, double now);

    // The crosshair mark at `now` and how strongly it shows (1 fresh .. 0 gone).
    static HitMarker marker(double now, float* strength = nullptr);
    // How far `object` is into a flinch (1 at the hit, 0 when over).
    static float flinch(const engine::SceneObject* object, double now);
    static std::optional<glm::vec3> flinchDirection(const engine::SceneObject* object);

    // Drops what has faded by `now`, then lists what is left.
    static const std::deque<Impact>& impacts(double now);
    static const std::deque<BlastMark>& blasts(double now);
    // The last round that killed what it hit; none before the first.
    static std::optional<KillShot> lastKill();
};

}  // namespace fpskit
