#pragma once
// The kill camera: when a level is won by a shot, the window shows that shot again for two
// seconds from the bullet's side, its flight from the muzzle to the hit slowed to fill them, before
// the level-complete panel. It only draws: the game has stopped at the win, and the frames step
// as they would without it; any key, click or tap skips it. The setting "killCamera" (true by
// default) switches it off. Headless runs never show it.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace app {

// The shot that killed last, from the game's shot record: the one seam to the shot data.
struct KillShotView {
    glm::vec3 from{0.f};      // where the round left, metres
    glm::vec3 point{0.f};     // where it struck
    std::uint64_t frame = 0;  // the frame it was fired in: tells one kill shot from the next
};

std::optional<KillShotView> lastKillShot();

class KillCamera {
public:
    static constexpr double kSeconds = 2.0;
    // A win this soon after the kill shot is the shot's: the level is won two seconds after its
    // last animal falls, and dying takes a moment more (a countdown's win long after a kill is not).
    static constexpr double kShotBeforeWin = 6.0;
    static constexpr float kStopShort = 1.2f;  // metres before the hit, so the target fills the view

    // Each frame, with whether the level stands won, the last kill shot, the game's unscaled time
    // and the scene in play: notes when each kill shot first appears, starts on the frame a level
    // is won by a recent one, and ends when that scene goes (the shot's animal goes with it: a menu
    // under the shot's view would show the terrain and no animal).
    void frame(bool won, std::optional<KillShotView> shot, double now, const std::string& scene);
    bool showing(double now) const;
    void skip() { shot_.reset(); }
    // The eye riding just behind the round at `now`.
    glm::mat4 view(double now) const;
    // Where the round is at `now`.
    glm::vec3 round(double now) const;
    // The round's place and heading at `now` (its local +Z along the flight).
    glm::mat4 roundPlacement(double now) const;

private:
    bool wasWon_ = false;
    std::optional<KillShotView> shot_;
    double started_ = 0.0;
    std::string scene_;
    std::optional<std::uint64_t> seenFrame_;  // the kill shot last seen, and when it came
    double seenAt_ = 0.0;
};

}  // namespace app
