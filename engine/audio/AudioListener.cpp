#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct AudioPause {
    bool paused = false;
};
AudioPause& state() { return Session::current().slot<AudioPause>(); }
}  // namespace

bool AudioListener::pause() { return state().paused; }

void AudioListener::setPause(bool paused) {
    state().paused = paused;
    // At once, so a pause set in a frame hook silences the rest of the frame's mixing too.
    if (World* w = World::active())
        if (auto* audio = w->findSystem<AudioSystem>()) audio->mixer().setPaused(paused);
}

namespace {
const Registration<AudioListener> reg("AudioListener", [](auto&) {});
}

}  // namespace engine
