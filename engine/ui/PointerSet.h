#pragma once
// The pointers a window sees, frame by frame: the mouse and every finger on a touch screen, each
// on its own, so that one finger can hold the movement stick while another presses FIRE.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct UiPointer {
    static constexpr std::int64_t kMouse = -1;  // the mouse's id; fingers have the platform's ids
    std::int64_t id = kMouse;
    glm::vec2 position{0.f};  // window pixels, origin at the top-left corner
    glm::vec2 moved{0.f};     // window pixels since the last frame
    bool down = false;        // held now
    bool pressed = false;     // went down since the last frame (and may be up again: a quick tap)
    // The platform also reports this finger as the mouse (the first finger of a touch, as SDL
    // does), so the immediate-mode GUI sees it.
    bool mirrored = false;

    bool finger() const { return id != kMouse; }
};

class PointerSet {
public:
    void mouseMoved(glm::vec2 at);
    void mouseDown(glm::vec2 at);
    void mouseUp(glm::vec2 at);
    void fingerDown(std::int64_t id, glm::vec2 at);
    void fingerMoved(std::int64_t id, glm::vec2 at);
    void fingerUp(std::int64_t id, glm::vec2 at);
    // Every finger lifts (the window lost them, or the focus).
    void liftFingers();

    // The mouse first, then the fingers in the order they touched; a finger lifted this frame is
    // still here, not down, until endFrame.
    const std::vector<UiPointer>& pointers() const { return pointers_; }
    const UiPointer* find(std::int64_t id) const;
    // Where the mouse is until it first moves: over nothing.
    static constexpr glm::vec2 kNowhere{-1e6f, -1e6f};
    // After the frame read them: lifted fingers go, presses and moves start again.
    void endFrame();

private:
    UiPointer& at(std::int64_t id);
    void moveTo(UiPointer& p, glm::vec2 to);
    std::vector<UiPointer> pointers_{UiPointer{.position = kNowhere}};
};

}  // namespace engine
