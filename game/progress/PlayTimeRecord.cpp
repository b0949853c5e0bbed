/*
 * Gathers frame time while the level is in play and hands it to the hunter's record in whole
 * seconds.
 */
#include "game/progress/PlayTimeRecord.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/LevelOutcome.h"

namespace game {

void PlayTimeRecord::onFrame() {
    if (LevelOutcome::state() != LevelOutcome::State::Playing) return;
    unstored_ += engine::Time::delta();
    // One store write a second at most.
    if (unstored_ < 1.0) return;
    // At 1.25 gathered, 1 is stored and 0.25 carries over, so no fraction is lost.
    const double whole = std::floor(unstored_);
    HuntRecords::addSecondsPlayed(static_cast<int>(whole));
    unstored_ -= whole;
}

namespace {
const engine::Registration<PlayTimeRecord> reg("PlayTimeRecord", [](auto&) {});
}  // namespace

}  // namespace game
