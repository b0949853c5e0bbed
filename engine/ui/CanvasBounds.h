#pragma once
// Where UI elements land on their canvas, and which of them would be drawn off it. Used by
// `hunt validate` (a panel whose buttons leave the screen cannot be played) and by reports.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Button;
class Canvas;
class SceneObject;
class World;

struct CanvasBox {
    glm::vec2 min{0.f};   // canvas pixels, lower-left corner (origin at the canvas's lower-left)
    glm::vec2 size{0.f};  // canvas pixels
    glm::vec2 centre() const { return min + size * 0.5f; }
};

struct ShownButton {
    const Button* button = nullptr;
    CanvasBox box;
};

class CanvasBounds {
public:
    // The nearest canvas at or above `object`, or null for an object outside any UI tree.
    static const Canvas* canvasOf(const SceneObject& object);
    // The element's rectangle on its canvas; false without a RectTransform.
    static bool box(const SceneObject& object, CanvasBox& out);
    // One line per button or text below `roots` that leaves its canvas's reference rectangle.
    // Activity is ignored: every panel is judged as it looks when shown.
    static std::vector<std::string> outside(const std::vector<SceneObject*>& roots);
    // The buttons a person could click now: shown, with their centre on the canvas and not under
    // anything drawn later (the renderer's order: canvases by sort order, then tree order).
    // `ignore` are elements the window draws apart from the tree (the pain overlay).
    static std::vector<ShownButton> pressable(const World& world, const std::vector<const SceneObject*>& ignore = {});
};

}  // namespace engine
