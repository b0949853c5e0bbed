/*
 * Keeps one stored int and works out the rest from it on demand: choice reads it, shownIn adds the
 * default for a level, and Toggle and refresh both ask those two. No copy is kept in the
 * component, so the label follows the store at each refresh.
 */
#include "game/progress/CaptionsSetting.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PrefKeys.h"

namespace game {

std::optional<bool> CaptionsSetting::choice() {
    // The fallback -1 is neither 0 nor 1, so an absent value and a damaged one such as 7 both read
    // as no choice.
    const int stored = engine::Prefs::getInt(keys::Captions, -1);
    if (stored == 0 || stored == 1) return stored == 1;
    return std::nullopt;
}

void CaptionsSetting::choose(bool on) { engine::Prefs::setInt(keys::Captions, on ? 1 : 0); }

bool CaptionsSetting::shownIn(int level) { return choice().value_or(level == 1); }

std::optional<int> CaptionsSetting::levelInPlay() const {
    // The gameplay scene shows the saved level (LevelManager); the menus have none.
    if (!world().findObjectOfType<LevelManager>()) return std::nullopt;
    return engine::Prefs::getInt(keys::Level, 1);
}

void CaptionsSetting::onEnable() { refresh(); }

void CaptionsSetting::Toggle() {
    const std::optional<int> level = levelInPlay();
    // In level 1 with no choice made, captions are showing, so the press stores 0; in level 3 it
    // stores 1.
    const bool shownNow = level ? shownIn(*level) : choice().value_or(false);
    choose(!shownNow);
    refresh();
}

void CaptionsSetting::refresh() {
    // A press can come before the first frame of a panel just shown.
    if (!label) label = getComponent<engine::Text>();
    auto* t = label.get();
    if (!t) return;
    const std::optional<int> level = levelInPlay();
    if (!level && !choice()) {
        t->text = "Captions: level 1 only";
        return;
    }
    // Without a level this line is reached only when a choice exists, so the 1 merely fills the
    // argument and cannot bring in the level 1 default.
    t->text = shownIn(level.value_or(1)) ? "Captions: on" : "Captions: off";
}

namespace {
const engine::Registration<CaptionsSetting> reg("CaptionsSetting", [](auto& t) {
    t.field("label", &CaptionsSetting::label).op("Toggle", &CaptionsSetting::Toggle);
});
}

}  // namespace game
