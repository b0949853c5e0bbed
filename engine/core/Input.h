#pragma once
// The input system's current state that components may read (pointer position, held actions).

#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    // Current pointer position in canvas pixels, origin at the lower-left corner.
    static glm::vec2 pointerPosition() { return pointer_; }
    static void setPointerPosition(glm::vec2 p) { pointer_ = p; }
    static bool pointerLocked() { return pointerLocked_; }
    static void setPointerLocked(bool locked) { pointerLocked_ = locked; }
    static void reset() {
        pointer_ = {0.f, 0.f};
        pointerLocked_ = false;
    }

private:
    static inline glm::vec2 pointer_{0.f};
    static inline bool pointerLocked_ = false;
};

}  // namespace engine
