#pragma once
// The hunter's record, kept in the store (keys in PrefKeys.h) so that it lasts as progress does:
// kills of each species, kills through a vital zone, rounds fired and hit, the longest kill shot,
// level wins and time hunted. Additions stop at the 32-bit limit; a stored value that makes no
// sense (below 0, not a number) reads as none.

#include <array>
#include <string>

#include "game/progress/ShotReport.h"

namespace game {

// The species as the record names them, in the order of the animal family's table.
inline constexpr std::array<const char*, 8> kRecordSpecies = {"Bear", "Boar",  "Cow",  "Elephant",
                                                              "Lion", "Rhino", "Stag", "Wolf"};

struct HuntRecord {
    std::array<int, kRecordSpecies.size()> kills{};
    int vitalKills = 0;
    int shots = 0;
    int hits = 0;
    float longestShot = 0.f;  // metres, of a kill shot
    int wins = 0;
    int secondsPlayed = 0;

    long long totalKills() const;
    // As the store holds it now.
    static HuntRecord read();
};

class HuntRecords {
public:
    // "recordKillsLion".
    static std::string killsKey(size_t species);
    // A kill of the species (its index in kRecordSpecies); `shot` is the round that made it, if any.
    static void addKill(size_t species, const ShotReport* shot);
    // A round fired; `hit` when it hurt a living animal.
    static void addShot(bool hit);
    static void addWin();
    static void addSecondsPlayed(int seconds);
};

}  // namespace game
