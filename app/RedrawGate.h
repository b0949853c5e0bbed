#pragma once
// Lets the window skip drawing a frame that would look exactly like the last one (an idle menu),
// so that a still screen costs almost nothing. A level with a live player, anything animated and
// any input always draw; a still screen is redrawn a few times a second all the same.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace app {

class RedrawGate {
public:
    static constexpr int kMaxSkipped = 30;  // frames: a still screen is still drawn at least this often

    // A digest of everything the window draws from the world: cameras, models, lights and every
    // shown UI element (place, size, colour, text). `moving` is set when something animates on its
    // own (an animal breathing, the busy spinner, a level being played).
    static uint64_t signature(const engine::World& world, glm::ivec2 windowSize, bool& moving);

    // Whether this frame must be drawn; `input` is whether any event arrived since the last frame.
    bool shouldDraw(const engine::World& world, glm::ivec2 windowSize, bool input);

private:
    uint64_t last_ = 0;
    bool drawn_ = false;
    int skipped_ = 0;
};

}  // namespace app
