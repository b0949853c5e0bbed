/*
 * Keeps the coin balance in the store under keys::Score, with the component's score as a copy read
 * again every frame. A kill enters through NewRandomObject, which swaps the feedback object and
 * then has Coinsadd draw, show and store the reward; PayVitalBonus adds to the stored count
 * directly. What the level has earned is worked out in showScore from the balance onStart noted,
 * so onStart has to run first.
 */
#include "game/progress/ScoreScript.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/progress/PrefKeys.h"

namespace game {

void ScoreScript::onStart() {
    instance = this;
    score = engine::Prefs::getInt(keys::Score, 0);
    startScore_ = score;
    showScore();
}

void ScoreScript::onFrame() {
    score = engine::Prefs::getInt(keys::Score, 0);
    showScore();
}

void ScoreScript::showScore() {
    if (auto* t = textScore.get()) t->text = std::to_string(score);
    // Nothing in a level takes coins, so what the balance gained is what the level paid.
    const int64_t gained = int64_t(score) - startScore_;
    // Subtracting in 64 bits cannot overflow. A start of 1000 and a balance of 1581 give 581; a
    // balance below the start shows as +0.
    earned = gained > 0 ? static_cast<int>(gained) : 0;
    if (auto* t = textEarned.get()) t->text = "+" + std::to_string(earned);
}

void ScoreScript::NewRandomObject() {
    const int count = static_cast<int>(scoreobjects.size());
    if (count == 0) {
        // No feedback object to show: the kill is still paid.
        engine::Log::warn("ScoreScript: no kill-feedback objects set; paying the reward without feedback");
    } else {
        // The upper bound is exclusive: 3 objects give index 0, 1 or 2.
        const int drawn = engine::Random::range(0, count);
        // curentindex is a registered field and may lie outside the list, so it is checked before
        // indexing. If the same index is drawn again, the object goes off and on and ends active.
        if (curentindex >= 0 && curentindex < count) {
            if (auto* previous = scoreobjects[static_cast<size_t>(curentindex)].get()) previous->setActive(false);
        }
        curentindex = drawn;
        if (auto* shown = scoreobjects[static_cast<size_t>(drawn)].get()) shown->setActive(true);
    }
    Coinsadd();
}

void ScoreScript::Coinsadd() {
    const int reward = engine::Random::range(100, 200);
    currentscore = reward;
    lastReward_ = reward;
    // Saturating, so a balance near the top of int stops there and does not wrap to a negative
    // one.
    score = engine::saturatingAdd(score, reward);
    showScore();
    engine::Prefs::setInt(keys::Score, score);
    currentscore = 0;
}

int ScoreScript::PayVitalBonus() {
    // A negative bonus would take coins from the player, so it is refused before the store is
    // touched.
    if (vitalBonus < 0) {
        engine::Log::warn(object().path() + ": ScoreScript.vitalBonus is " + std::to_string(vitalBonus) +
                          ", below 0; no bonus paid");
        return 0;
    }
    // The stored balance, not the last frame's copy: other grants may have come in between.
    score = engine::addToStoredCount(keys::Score, vitalBonus);
    showScore();
    return vitalBonus;
}

namespace {
const engine::Registration<ScoreScript> reg("ScoreScript", [](auto& t) {
    t.field("scoreobjects", &ScoreScript::scoreobjects)
        .field("curentindex", &ScoreScript::curentindex)
        .field("score", &ScoreScript::score)
        .field("currentscore", &ScoreScript::currentscore)
        .field("textScore", &ScoreScript::textScore)
        .field("textEarned", &ScoreScript::textEarned)
        .field("earned", &ScoreScript::earned)
        .field("vitalBonus", &ScoreScript::vitalBonus)
        .op("NewRandomObject", &ScoreScript::NewRandomObject)
        .op("Coinsadd", &ScoreScript::Coinsadd)
        .op("PayVitalBonus", &ScoreScript::PayVitalBonus);
});
}

}  // namespace game
