#pragma once
// An offscreen picture for the 3D scene at a fraction of the window's size (the render scale),
// stretched over the window afterwards with smooth filtering, so that the HUD and panels drawn
// after it stay at full resolution. A software renderer pays per pixel: half the width and height
// is a quarter of the work. Needs a current GL context.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

class SceneTarget {
public:
    SceneTarget();
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The size drawn at for `window` pixels at `scale` (0..1], at least 1x1.
    static glm::ivec2 scaledSize(glm::ivec2 window, float scale);
    // Makes the target `size` big (when it is not already) and draws into it from now on.
    void begin(glm::ivec2 size);
    // Back to the window: the picture stretched over all `window` pixels of it, filtered when
    // `smooth`, else each pixel widened (a plain copy; not into a window with samples).
    void present(glm::ivec2 window, bool smooth);

private:
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, vao_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace engine
