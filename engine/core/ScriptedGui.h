#pragma once
// The immediate-mode GUI of headless runs: it records every button drawn in a pass and reports a
// press of the button whose label a script asked for.

#include <string>
#include <vector>

#include "engine/core/Gui.h"

namespace engine {

class ScriptedGui : public Gui {
public:
    struct Drawn {
        GuiRect rect;
        std::string label;
    };

    // The next pass reports a press of the first button drawn with this label.
    void pressNext(std::string label) { pending_ = std::move(label); }
    // Starts a pass: forgets what the last one drew.
    void beginPass() {
        drawn_.clear();
        pressedInPass_ = false;
    }
    // Whether the last pass drew a button with the asked-for label (and so pressed it).
    bool pressed() const { return pressedInPass_; }
    const std::vector<Drawn>& drawn() const { return drawn_; }

    bool button(const GuiRect& rect, const std::string& label) override {
        drawn_.push_back({rect, label});
        if (!pending_.empty() && label == pending_ && !pressedInPass_) {
            pending_.clear();
            pressedInPass_ = true;
            return true;
        }
        return false;
    }

private:
    std::vector<Drawn> drawn_;
    std::string pending_;
    bool pressedInPass_ = false;
};

}  // namespace engine
