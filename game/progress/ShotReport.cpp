/*
 * Keeps shot records in a slot of the current session and turns them into the HUD's line.
 * beginShot and endShot bracket the round in flight, while recordKill copies a shot into the kill
 * records, which outlast endShot. text joins zone, rounded distance and weapon name.
 */
#include "game/progress/ShotReport.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Session.h"

namespace game {

namespace {

struct Held {
    std::optional<ShotReport> inFlight;
    std::optional<ShotReport> lastKill;
    std::optional<ShotReport> lastVitalKill;
};
Held& held() { return engine::Session::current().slot<Held>(); }

const char* zoneWords(ShotZone zone) {
    switch (zone) {
        case ShotZone::Head: return "Head shot";
        case ShotZone::Heart: return "Heart shot";
        case ShotZone::Lungs: return "Lung shot";
        default: return "Body shot";
    }
}

}  // namespace

ShotZone shotZoneNamed(std::string_view name) {
    if (name == "head") return ShotZone::Head;
    if (name == "heart") return ShotZone::Heart;
    if (name == "lungs") return ShotZone::Lungs;
    return ShotZone::Body;
}

std::string weaponWords(std::string_view hudName) {
    std::string out(hudName);
    bool word = false, digits = false;
    // One digit anywhere leaves the whole name untouched, so this pass has to finish before
    // letters are changed.
    for (char c : out) digits = digits || std::isdigit(static_cast<unsigned char>(c));
    if (digits) return out;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // A letter after a letter goes to lower case, the first of a run to upper: "BIG-GUN"
        // becomes "Big-Gun".
        c = static_cast<char>(word ? std::tolower(u) : std::toupper(u));
        word = std::isalpha(u) != 0;
    }
    return out;
}

std::string ShotReport::text() const {
    // A distance that is negative, infinite or not a number reads as 0 m; 63.7 reads as 64 m.
    const double metres = std::isfinite(distance) && distance > 0.f ? std::round(distance) : 0.0;
    std::string line = fmt::format("{} \u00b7 {:.0f} m", zoneWords(zone), metres);
    if (!weapon.empty()) line += " \u00b7 " + weaponWords(weapon);
    return line;
}

void ShotReports::beginShot(const ShotReport& shot) { held().inFlight = shot; }
void ShotReports::endShot() { held().inFlight.reset(); }
// Points into the session's slot, so the pointer must not be kept past endShot.
const ShotReport* ShotReports::inFlight() {
    const auto& s = held().inFlight;
    return s ? &*s : nullptr;
}

void ShotReports::recordKill(const ShotReport& shot) {
    Held& h = held();
    h.lastKill = shot;
    // A body shot leaves the earlier vital kill in place.
    if (isVital(shot.zone)) h.lastVitalKill = shot;
}
const std::optional<ShotReport>& ShotReports::lastKill() { return held().lastKill; }
const std::optional<ShotReport>& ShotReports::lastVitalKill() { return held().lastVitalKill; }

}  // namespace game
