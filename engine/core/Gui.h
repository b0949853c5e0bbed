#pragma once
// Immediate-mode GUI that components draw through in their GUI hook.

#include <string>

#include <glm/vec4.hpp>

namespace engine {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;  // screen units, origin at the top-left corner
};

class Gui {
public:
    virtual ~Gui() = default;
    // Draws a button; true in the pass in which it was pressed.
    virtual bool button(const GuiRect& rect, const std::string& label) = 0;
};

}  // namespace engine
