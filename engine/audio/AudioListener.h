#pragma once
// The ears of the scene, and the session's audio pause: while it is set every source holds its
// place and resumes from it. The pause belongs to the run, not to a scene, so it outlives scene
// loads.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static void setPause(bool paused);
    static bool pause();
};

}  // namespace engine
