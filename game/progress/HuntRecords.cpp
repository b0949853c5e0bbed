/*
 * Keeps each statistic under its own preference key and holds nothing in memory: an addition reads
 * the value, adds to it and writes it back. HuntRecord::read() gathers the statistics through
 * count() and metres(), the same filters the additions start from. A damaged value therefore
 * counts as 0 both when shown and when added to.
 */
#include "game/progress/HuntRecords.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/progress/PrefKeys.h"

namespace game {

namespace {

int count(std::string_view key) { return std::max(engine::Prefs::getInt(key, 0), 0); }

// A count that was damaged below 0 starts again from 0.
void add(std::string_view key, int amount) { engine::Prefs::setInt(key, engine::saturatingAdd(count(key), amount)); }

// Without the finite test a stored infinity would stand as a record no shot could beat.
float metres(std::string_view key) {
    const float m = engine::Prefs::getFloat(key, 0.f);
    return std::isfinite(m) && m > 0.f ? m : 0.f;
}

}  // namespace

// The sum is 64-bit because two full int counts already overflow an int.
long long HuntRecord::totalKills() const {
    long long n = 0;
    for (int k : kills) n += k;
    return n;
}

HuntRecord HuntRecord::read() {
    HuntRecord r;
    for (size_t i = 0; i < r.kills.size(); ++i) r.kills[i] = count(HuntRecords::killsKey(i));
    r.vitalKills = count(keys::RecordVitalKills);
    r.shots = count(keys::RecordShots);
    r.hits = count(keys::RecordHits);
    r.longestShot = metres(keys::RecordLongestShot);
    r.wins = count(keys::RecordWins);
    r.secondsPlayed = count(keys::RecordSecondsPlayed);
    return r;
}

std::string HuntRecords::killsKey(size_t species) {
    return std::string(keys::RecordKillsPrefix) + (species < kRecordSpecies.size() ? kRecordSpecies[species] : "");
}

void HuntRecords::addKill(size_t species, const ShotReport* shot) {
    // An index outside the table skips only the species count, since killsKey() would return the
    // bare prefix; the shot's records below still apply.
    if (species < kRecordSpecies.size()) add(killsKey(species), 1);
    if (!shot) return;
    if (isVital(shot->zone)) add(keys::RecordVitalKills, 1);
    if (std::isfinite(shot->distance) && shot->distance > metres(keys::RecordLongestShot))
        engine::Prefs::setFloat(keys::RecordLongestShot, shot->distance);
}

void HuntRecords::addShot(bool hit) {
    add(keys::RecordShots, 1);
    if (hit) add(keys::RecordHits, 1);
}

void HuntRecords::addWin() { add(keys::RecordWins, 1); }

void HuntRecords::addSecondsPlayed(int seconds) {
    if (seconds > 0) add(keys::RecordSecondsPlayed, seconds);
}

}  // namespace game
