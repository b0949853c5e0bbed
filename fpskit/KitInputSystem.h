#pragma once
// Ends each frame of input: presses and the look change last one frame, after every reader ran.

#include "engine/core/World.h"

namespace fpskit {

class KitInputSystem : public engine::WorldSystem {
public:
    void afterFrame(engine::World&) override;
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Late;
};

}  // namespace fpskit
