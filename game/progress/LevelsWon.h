#pragma once
// Which levels the player has won, for the level selection's ticks. A level below "levelUnlock"
// was won to unlock the next; every win is also kept as "levelWon<N>" = 1, since winning the last
// level (or the one TEAM HUNT starts, open to all) unlocks nothing.

#include <string>

namespace game {

std::string levelWonKey(int level);  // "levelWon3"
void markLevelWon(int level);
bool levelWon(int level);  // as the store says now
}  // namespace game
