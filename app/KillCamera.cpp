/*
 * Replays a winning shot by turning the time since the win into a place on the straight line from
 * muzzle to hit. frame() holds the state: it spots the step from not won to won, copies the shot
 * and stamps the start. The const queries work from that copy and the `now` they are given, so one
 * clock must feed them all.
 */
#include "app/KillCamera.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "game/progress/ShotReport.h"

namespace app {

std::optional<KillShotView> lastKillShot() {
    const auto& shot = game::ShotReports::lastKill();
    if (!shot) return std::nullopt;
    return KillShotView{shot->origin, shot->point, shot->frame};
}

void KillCamera::frame(bool won, std::optional<KillShotView> shot, double now, const std::string& scene) {
    if (shot_ && scene != scene_) {
        engine::Log::info("kill camera: ends, the scene " + scene_ + " gave way to " + scene);
        shot_.reset();
    }
    // The same shot comes in frame after frame, so only a new frame number restamps it: a kill
    // first seen at 10.0 s covers a win at 16.0 but not one at 16.5.
    if (shot && shot->frame != seenFrame_) {
        seenFrame_ = shot->frame;
        seenAt_ = now;
    }
    const bool justWon = won && !wasWon_;
    wasWon_ = won;
    if (!justWon || !shot || now - seenAt_ > kShotBeforeWin || !engine::Settings::flag("killCamera", true)) return;
    // A shot without length has no direction, and the views divide by that length.
    if (glm::length(shot->point - shot->from) < 1e-3f) return;
    shot_ = shot;
    started_ = now;
    scene_ = scene;
    engine::Log::info(
        fmt::format("kill camera: the shot of {:.1f} m from ({:.1f}, {:.1f}, {:.1f}) to ({:.1f}, {:.1f}, "
                    "{:.1f}) again, from frame {}",
                    glm::length(shot->point - shot->from), shot->from.x, shot->from.y, shot->from.z, shot->point.x,
                    shot->point.y, shot->point.z, engine::Time::frameCount()));
}

bool KillCamera::showing(double now) const { return shot_ && now - started_ < kSeconds; }

glm::vec3 KillCamera::round(double now) const {
    if (!shot_) return glm::vec3(0.f);
    const glm::vec3 line = shot_->point - shot_->from;
    const float length = glm::length(line);
    const float t = float(std::clamp((now - started_) / kSeconds, 0.0, 1.0));
    // Quick out of the muzzle, easing in as it nears the target.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    // With 51.2 m to fly and t = 0.5, eased is 0.75 and the round is 0.75 * 50 = 37.5 m out. The
    // max holds a shot shorter than kStopShort at the muzzle.
    return shot_->from + line / length * std::max(0.f, (length - kStopShort) * eased);
}

glm::mat4 KillCamera::roundPlacement(double now) const {
    if (!shot_) return glm::mat4(1.f);
    const glm::vec3 at = round(now);
    const glm::vec3 dir = glm::normalize(shot_->point - shot_->from);
    // The up vector must not be parallel to the flight, or the look-at matrix degenerates; a
    // nearly vertical shot takes X instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 1.f, 0.f);
    return glm::inverse(glm::lookAtLH(at, at + dir, up));
}

glm::mat4 KillCamera::view(double now) const {
    if (!shot_) return glm::mat4(1.f);
    const glm::vec3 dir = glm::normalize(shot_->point - shot_->from);
    const glm::vec3 up(0.f, 1.f, 0.f);
    // Beside and a little above the round, as if flying with it.
    const glm::vec3 side = glm::length(glm::cross(dir, up)) > 1e-3f ? glm::normalize(glm::cross(dir, up))
                                                                    : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 eye = round(now) - dir * 1.5f + up * 0.25f + side * 0.2f;
    return glm::lookAtLH(eye, shot_->point, up);  // the engine's cameras are left-handed
}

}  // namespace app
