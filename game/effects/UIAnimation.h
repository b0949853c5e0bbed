#pragma once
// Moves, scales and turns a UI element back and forth between two states, channel by channel:
// each channel heads for its end value and, on arrival, swaps start and end and heads back.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/DecorativeMotion.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UIAnimation : public engine::Component, public engine::DecorativeMotion {
public:
    engine::Handle<engine::RectTransform> rectTransform;
    glm::vec3 startPosition{0.f}, endPosition{0.f};
    float posSpeed = 0.f;  // local units per second
    glm::vec3 startScale{0.f}, endScale{0.f};
    float scaleSpeed = 0.f;                          // units per second
    glm::vec3 startRotation{0.f}, endRotation{0.f};  // Euler degrees
    float rotSpeed = 0.f;                            // degrees per second
    bool animatePosition = false, animateScale = false, animateRotation = false;

    void onFrame() override;
    void SwapPositions();
    void SwapScales();
    void SwapRotations();
    static glm::vec3 DegreesToRadians(glm::vec3 degrees);
    // A channel with a speed and two different ends swings for ever; one without is settled.
    const engine::SceneObject* decorativelyMoved() const override;
};

}  // namespace game
