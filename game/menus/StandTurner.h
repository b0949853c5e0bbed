#pragma once
// Turns its object about the vertical axis: the weapon on the menu's display stand.

#include "engine/core/Component.h"

namespace game {

class StandTurner : public engine::Component {
public:
    float degreesPerSecond = 30.f;

    void onFrame() override;
};

}  // namespace game
