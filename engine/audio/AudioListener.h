#pragma once
// The ears of the scene, and the global audio pause: while it is set every source holds its
// place and resumes from it. The pause belongs to the application, not to a scene, so it
// outlives scene loads.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static void setPause(bool paused);
    static bool pause() { return paused_; }

private:
    static inline bool paused_ = false;
};

}  // namespace engine
