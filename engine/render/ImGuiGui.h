#pragma once
// The GUI that components' GUI hooks draw through, on Dear ImGui: each button is a small window of
// its own, so the rest of the screen stays free for the game and the canvases.

#include "engine/core/Gui.h"

namespace engine {

class ImGuiGui : public Gui {
public:
    void beginPass() { count_ = 0; }
    bool button(const GuiRect& rect, const std::string& label) override;

private:
    int count_ = 0;
};

}  // namespace engine
