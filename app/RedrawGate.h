#pragma once
// Lets the window skip drawing a frame that would look exactly like the last one (an idle menu),
// so that a still screen costs almost nothing. A level with a live player, animated animals, the
// busy spinner and any input always draw; the slow breathing of a menu's display animals draws at a
// sixth of the frame rate (10 fps at 60); a still screen is redrawn twice a second all the same.
// The test adverts are part of the picture: a banner that stays put costs nothing, a rewarded
// advert's countdown draws every frame.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace app {

class RedrawGate {
public:
    static constexpr int kMaxSkipped = 30;   // frames: a still screen is still drawn at least this often
    static constexpr int kAmbientEvery = 6;  // frames: how often a breathing display animal is drawn

    enum class Motion { Still, Ambient, Live };  // what moves on its own, beyond what the digest sees

    // A digest of everything the window draws: cameras, models, lights, every shown UI element
    // (place, size, colour, text) and the adverts on screen, and what moves on its own.
    static uint64_t signature(const engine::World& world, glm::ivec2 windowSize, Motion& motion);

    // Whether this frame must be drawn; `input` is whether any event arrived since the last frame.
    bool shouldDraw(const engine::World& world, glm::ivec2 windowSize, bool input);

    // Frames asked about so far, and how many of them were drawn.
    long long frames() const { return frames_; }
    long long drawnFrames() const { return drawnFrames_; }

private:
    uint64_t last_ = 0;
    bool drawn_ = false;
    int skipped_ = 0;
    long long frames_ = 0;
    long long drawnFrames_ = 0;
};

}  // namespace app
