#pragma once
// Turns its object about the vertical axis: the weapon on the menu's display stand.

#include "engine/core/Component.h"
#include "engine/core/DecorativeMotion.h"

namespace game {

class StandTurner : public engine::Component, public engine::DecorativeMotion {
public:
    float degreesPerSecond = 30.f;

    void onFrame() override;
    const engine::SceneObject* decorativelyMoved() const override {
        return enabled() && degreesPerSecond != 0.f ? &object() : nullptr;
    }
};

}  // namespace game
