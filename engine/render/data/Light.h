#pragma once
// A directional light (the sun): it shines along its object's forward, with the sky that goes
// with it (a level at dusk has a dark sky and a glowing horizon under a low sun). Without one,
// the renderer uses a default afternoon sun under a clear sky.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class World;

// The colours of a clear afternoon: a light's sky starts as these.
struct ClearSky {
    static constexpr glm::vec3 zenith{0.22f, 0.42f, 0.76f};
    static constexpr glm::vec3 horizon{0.6f, 0.74f, 0.88f};
    static constexpr glm::vec3 haze{0.84f, 0.86f, 0.84f};
    static constexpr glm::vec3 sunColor{1.f, 0.93f, 0.78f};
    static constexpr glm::vec3 skyLight{0.75f, 0.82f, 1.f};
};

class Light : public Component {
public:
    glm::vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    float ambient = 0.35f;  // share of light that reaches faces turned away

    glm::vec3 zenith = ClearSky::zenith;      // the sky straight up
    glm::vec3 horizon = ClearSky::horizon;    // the sky low down
    glm::vec3 haze = ClearSky::haze;          // over the horizon; far things fade into it
    glm::vec3 sunColor = ClearSky::sunColor;  // the sun's disc and the glare around it
    glm::vec3 skyLight = ClearSky::skyLight;  // the colour of the ambient share
    float glow = 0.f;                         // 0 to 1: how far the horizon under the sun takes its colour (dawn, dusk)

    static Light* current(const World& world);  // the first active, enabled light
};

}  // namespace engine
