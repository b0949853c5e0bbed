/*
 * Sets up the level buttons from saved progress, then turns presses into a stored level number and
 * a delayed scene load. Picking a level saves it and opens the dialog; the play button loads
 * without naming a level, so btnSelectLevel has to come first. TDM does both steps itself and
 * needs no dialog.
 */
#include "game/progress/LevelSelection.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "game/progress/LevelsWon.h"
#include "game/progress/Preference.h"

namespace game {
namespace {
void startBusy() {
    engine::Platform::setBusyStyle(engine::Platform::BusyStyle::Large);
    engine::Platform::startBusyIndicator();
}
}  // namespace

void LevelSelection::onStart() {
    srcBtnClick = object().addComponent<engine::AudioSource>();
    // A briefing stops time by setting the scale to 0, so this screen sets normal speed itself
    // rather than rely on what ran before.
    engine::Time::setTimeScale(1.f);
    const int unlocked = Preference::Instance()._levelUnlock;
    for (size_t i = 0; i < levels.size(); ++i) {
        auto* button = levels[i].get();
        if (!button) continue;
        auto* lock = button->object().child("lock");
        // With 4 levels unlocked, levels 1 to 3 get the tick from the unlock count and level 4
        // only from its own win flag. Level 5 gets none, even with a flag stored.
        const int level = static_cast<int>(i) + 1;
        // A tick on a won level; a locked or open one has none.
        if (auto* done = button->object().child("done")) done->setActive(level <= unlocked && levelWon(level));
        // With 3 unlocked, entries 0 to 2 are open and entry 3 is the first locked. The signed
        // comparison matters for a stored 0: it gives -1 and locks every button, where an unsigned
        // value would wrap and open them all.
        if (static_cast<long>(i) > static_cast<long>(unlocked) - 1) {
            button->interactable = false;
            // The lock keeps whatever visibility the scene gave it; only its picture changes.
            if (auto* image = lock ? lock->getComponent<engine::Image>() : nullptr) {
                // One shared picture, or one for each button by index; a button past the end of
                // that list keeps the picture it has.
                if (!multipleLocks) image->sprite = lockSprite;
                else if (i < multipleLockSprite.size()) image->sprite = multipleLockSprite[i];
            }
        } else {
            button->interactable = true;
            if (lock) lock->setActive(false);
        }
    }
    // Tested without the unlock count, because TDM starts this level however few are unlocked.
    if (auto* done = teamHuntDone.get()) done->setActive(levelWon(kTeamHuntLevel));
}

void LevelSelection::btnSelectLevel(int levelNum) {
    if (auto* dialog = startmission.get()) dialog->setActive(true);
    mylevelselect = levelNum;
    // The record is read afresh because Save writes all its fields, the coin balance among them.
    Preference p = Preference::Instance();
    p._level = levelNum;
    p.Save();
}

void LevelSelection::playbutton() {
    if (auto* dialog = startmission.get())
        if (auto* animator = dialog->getComponent<engine::Animator>()) animator->setEnabled(false);
    startBusy();
    startRoutine(loadAfter(2.0, "LoadingScene"), "load");
}

void LevelSelection::TDM() {
    Preference p = Preference::Instance();
    p._level = kTeamHuntLevel;
    p.Save();
    startRoutine(loadAfter(1.0, "LoadingScene"), "load");
}

void LevelSelection::btn_back() {
    startBusy();
    startRoutine(loadAfter(1.0, "MainMenu"), "load");
}

void LevelSelection::startDialog() { startBusy(); }

// Only hides the dialog: the level picked stays saved.
void LevelSelection::closeDialog() {
    if (auto* dialog = startmission.get()) dialog->setActive(false);
}

// The scene name is taken by value so that the coroutine owns it during the wait; a reference to
// the caller's temporary would dangle by the time loadScene runs.
engine::Routine LevelSelection::loadAfter(double seconds, std::string scene) {
    co_await engine::wait(seconds);
    world().loadScene(scene);
}

namespace {
const engine::Registration<LevelSelection> reg("LevelSelection", [](auto& t) {
    t.field("BtnClickClip", &LevelSelection::BtnClickClip)
        .field("srcBtnClick", &LevelSelection::srcBtnClick)
        .field("levels", &LevelSelection::levels)
        .field("lockSprite", &LevelSelection::lockSprite)
        .field("multipleLocks", &LevelSelection::multipleLocks)
        .field("multipleLockSprite", &LevelSelection::multipleLockSprite)
        .field("startmission", &LevelSelection::startmission)
        .field("mylevelselect", &LevelSelection::mylevelselect)
        .field("teamHuntDone", &LevelSelection::teamHuntDone)
        .op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .op("playbutton", &LevelSelection::playbutton)
        .op("TDM", &LevelSelection::TDM)
        .op("btn_back", &LevelSelection::btn_back)
        .op("startDialog", &LevelSelection::startDialog)
        .op("closeDialog", &LevelSelection::closeDialog);
});
}

}  // namespace game
