#pragma once
// `hunt levels`: the bot plays every level over many seeds (at each skill it has) and the
// difficulty table is written as Markdown, so the curve can be measured and regenerated.

#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

// One headless run of one level by the bot: a session of its own, on the calling thread.
struct LevelRun {
    bool won = false;
    bool finished = false;  // the level ended, won or lost, within the time limit
    double seconds = 0.0;   // game time from the level's start to its end (or the time limit)
    float hitPointsLeft = 0.f;
    int packsUsed = 0;
    int kills = 0;       // animals the bot killed
    int vitalKills = 0;  // of those, by a round through a vital zone
};

struct LevelRow {
    std::string skill;
    int level = 0;
    std::string place;  // the level's name
    std::vector<LevelRun> runs;
};

// Plays `level` once with the bot at `skill`, headless, from the kit every run starts with.
LevelRun playLevel(const Options& base, int level, const std::string& skill, uint64_t seed);
// The table: win rate, runs left unfinished at the time limit, median time and hit points left over
// won runs, health packs used per run, the share of kills made through a vital zone.
std::string levelsTable(const std::vector<LevelRow>& rows, int seeds);
int runLevels(const Options& o);

}  // namespace app
