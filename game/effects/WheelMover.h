#pragma once
// Turns an object about its chosen local axes by a fixed angle every frame (so its speed follows
// the frame rate, as the scenery it drives was tuned for).

#include "engine/core/Component.h"

namespace game {

class WheelMover : public engine::Component {
public:
    float turnSpeed = 10.f;  // degrees per frame
    bool X = false, Y = false, Z = false;
    float direction = 1.f;  // multiplier of turnSpeed

    void onFrame() override;
};

}  // namespace game
