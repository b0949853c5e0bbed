#pragma once
// The rounds that kill: where each left from and went, where it struck, the zone it went through,
// the gun and the frame, in one record, so that the HUD can tell the kill and a kill camera can
// find the shot again. The session keeps the round in flight, the last kill shot and the last one
// through a vital zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace game {

enum class ShotZone { Body, Head, Heart, Lungs };

// The zone a hit zone's name stands for: "head", "heart", "lungs"; any other name is the body.
ShotZone shotZoneNamed(std::string_view name);
inline bool isVital(ShotZone zone) { return zone != ShotZone::Body; }

struct ShotReport {
    glm::vec3 origin{0.f};               // metres, world: the eye the round left from
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit
    glm::vec3 point{0.f};                // metres, world: where it struck the animal
    float distance = 0.f;                // metres from origin to point
    ShotZone zone = ShotZone::Body;
    std::string weapon;       // the gun's name as the HUD shows it ("SNIPER")
    std::uint64_t frame = 0;  // the frame it was fired in

    // What the HUD says of it: "Heart shot · 64 m · Sniper".
    std::string text() const;
};

// "Sniper" for "SNIPER"; names with digits in them ("AK47", "MP5") stay as they are.
std::string weaponWords(std::string_view hudName);

class ShotReports {
public:
    // A round is reaching an animal: a kill until `endShot` is that round's.
    static void beginShot(const ShotReport& shot);
    static void endShot();
    static const ShotReport* inFlight();

    // Keeps a kill shot of this run: the last kill's, and the last vital one's.
    static void recordKill(const ShotReport& shot);
    static const std::optional<ShotReport>& lastKill();
    static const std::optional<ShotReport>& lastVitalKill();
};

}  // namespace game
