#pragma once
// Turns the window's pointers into UI input: a press on a canvas element sends it drag events
// (Begin, Move, End) and, released over the same element, presses its Button. Each pointer on its
// own, so two fingers drag and press two controls at once. A press goes to the element that
// takes it: the picture under the pointer or the nearest element it sits inside that has a Button
// or takes drags (the movement stick's knob belongs to the stick).

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/PointerSet.h"

namespace engine {

class Canvas;
class SceneObject;
class World;

class PointerRouter {
public:
    // What is drawn on top at a window point: an element of a canvas, or nothing.
    struct Hit {
        SceneObject* object = nullptr;
        const Canvas* canvas = nullptr;
    };
    struct Def {
        std::function<Hit(glm::vec2 window)> hitAt;
        std::function<glm::vec2(const Canvas&, glm::vec2 window)> toCanvas;
        // The immediate-mode GUI has this pointer (it is over one of its windows).
        std::function<bool(const UiPointer&)> guiHas;
    };

    // The element that takes a press on `hit`: itself or the nearest parent with a live Button or
    // a component that takes drags, within its canvas; null when none does (the press then falls
    // on a picture that only covers what is behind it).
    static SceneObject* takerOf(SceneObject* hit);

    // Once a frame, after the canvases were laid out. A pointer missing from `pointers` (the mouse
    // while it looks around, every pointer under a full-screen advert) lets its press go without
    // a click.
    void route(World& world, std::span<const UiPointer> pointers, const Def& def);

    // The pointer went down on the UI (a canvas element or a GUI window) and is still held; false
    // for one held on the world and for one not seen going down.
    bool onUi(std::int64_t id) const;
    // The pointer went down on the world (not on the UI) and is still held: a finger that looks.
    bool onWorld(std::int64_t id) const;
    // A press on the UI is held by any pointer.
    bool anyOnUi() const;

private:
    struct Press {
        std::int64_t id = 0;
        bool onUi = false;
        Handle<SceneObject> target;  // what takes its drags and click; empty for none
        Handle<SceneObject> canvas;
        glm::vec2 last{0.f};  // canvas pixels of the last drag event
    };
    void begin(World& world, const UiPointer& p, const Def& def);
    void follow(World& world, Press& press, const UiPointer& p, const Def& def);
    static void end(World& world, Press& press, glm::vec2 at, bool click);
    std::vector<Press> presses_;
};

}  // namespace engine
