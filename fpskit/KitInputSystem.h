#pragma once
// Ends each frame of input: presses and the look change last one frame, after every reader ran.

#include "engine/core/World.h"

namespace fpskit {

class KitInputSystem : public engine::WorldSystem {
public:
    void afterFrame(engine::World&) override;
    int order() const override { return 1000; }  // after every other system
};

}  // namespace fpskit
