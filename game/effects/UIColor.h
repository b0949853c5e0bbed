#pragma once
// Cycles a graphic through the colour keys of a gradient, one key-to-key step every 1 / speed
// seconds, wrapping from the last key to the first. The keys' own times play no part.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Gradient.h"
#include "game/effects/GraphicTint.h"

namespace game {

class UIColor : public engine::Component {
public:
    ColorComponentType colorComponentType = ColorComponentType::Image;
    engine::Gradient gradient;
    float speed = 0.f;                                // key-to-key steps per second
    std::vector<engine::GradientColorKey> colorKeys;  // taken from the gradient before the first frame
    int currentKey = 0;
    float t = 0.f;  // blend from currentKey to the next, 0 to 1

    void onStart() override;
    void onFrame() override;
    // Sets the colour on the graphic the type names, looked up at each call.
    void SetColor(glm::vec4 color);
};

}  // namespace game
