#pragma once
// Lets the window skip drawing a frame that would look exactly like the last one (an idle menu),
// so that a still screen costs almost nothing. A level with a live player, animated animals, the
// busy spinner and any input always draw. Decoration (the slow breathing of a menu's display
// animals, a turning display, a pulsing button, a flipping coin) draws at a twelfth of the frame
// rate (5 fps at 60): in software one picture of a menu over the world costs some 50 ms of CPU, and an
// idle menu is to cost well under half a core. Decoration of the world behind a panel that hides it
// asks for no frames. A still screen is redrawn twice a second all the same.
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
    static constexpr int kMaxSkipped = 30;        // frames: a still screen is still drawn at least this often
    static constexpr int kAmbientEvery = 12;      // frames: how often decorative motion is drawn
    static constexpr float kHidingAlpha = 0.95f;  // a full-screen panel this opaque hides the world

    // What moves on its own, beyond what the digest sees; Ambient is decoration.
    enum class Motion { Still, Ambient, Live };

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
