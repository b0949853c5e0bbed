/*
 * Copies two numbers to groups of three texts by different routes. The balance is pulled from the
 * preferences on each frame, while the animal total is pushed by whoever calls TotalEnemies.
 */
#include "game/progress/Statistics.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
// A handle that resolves to null is skipped, so a scene may fill only some of the three texts.
void show(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}
}  // namespace

void Statistics::onCreate() { instance = this; }

void Statistics::onFrame() {
    myscore = engine::Prefs::getInt(keys::Score, 0);
    const std::string s = std::to_string(myscore);
    show(scores, s);
    show(scores1, s);
    show(scores2, s);
}

// The value is only written to the texts, which keep it until the next call.
void Statistics::TotalEnemies(int value) {
    const std::string s = std::to_string(value);
    show(TotalEnemiess, s);
    show(TotalEnemiess1, s);
    show(TotalEnemiess2, s);
}

namespace {
const engine::Registration<Statistics> reg("Statistics", [](auto& t) {
    t.field("myscore", &Statistics::myscore)
        .field("scores", &Statistics::scores)
        .field("scores1", &Statistics::scores1)
        .field("scores2", &Statistics::scores2)
        .field("TotalEnmiies", &Statistics::TotalEnmiies)
        .field("TotalEnemiess", &Statistics::TotalEnemiess)
        .field("TotalEnemiess1", &Statistics::TotalEnemiess1)
        .field("TotalEnemiess2", &Statistics::TotalEnemiess2)
        .op("TotalEnemies", &Statistics::TotalEnemies);
});
}

}  // namespace game
