/*
 * Polls the active scene's name every frame and mutes or starts the audio source to match, so no
 * scene has to signal the change.
 */
#include "game/menus/MenuMusicScope.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

void MenuMusicScope::onFrame() {
    const bool here = std::find(playIn.begin(), playIn.end(), world().activeSceneName()) != playIn.end();
    auto* source = getComponent<engine::AudioSource>();
    if (!source) return;
    // Equality means the state is wrong: muted while in a listed scene, or audible outside one.
    // The setter is therefore called only on a change.
    if (source->mute == here) source->setMute(!here);
    // A copy about to give way to the kept player never starts.
    if (here && !source->isPlaying() && !object().destroyPending()) source->play();
}

namespace {
const engine::Registration<MenuMusicScope> reg("MenuMusicScope",
                                               [](auto& t) { t.field("playIn", &MenuMusicScope::playIn); });
}

}  // namespace game
