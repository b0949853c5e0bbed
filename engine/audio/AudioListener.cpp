#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void AudioListener::setPause(bool paused) {
    paused_ = paused;
    // At once, so a pause set in a frame hook silences the rest of the frame's mixing too.
    if (World* w = World::active())
        if (auto* audio = w->findSystem<AudioSystem>()) audio->mixer().setPaused(paused);
}

namespace {
const Registration<AudioListener> reg("AudioListener", [](auto&) {});
}

}  // namespace engine
