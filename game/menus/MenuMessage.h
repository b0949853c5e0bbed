#pragma once
// A short message panel of the menus: it sits on the panel, shows a line in its text and hides
// again after `seconds` (or stays until Hide when `seconds` is 0, for a pop-up with its own OK).

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class MenuMessage : public engine::Component {
public:
    engine::Handle<engine::Text> text;  // where the line goes
    float seconds = 1.5f;               // scaled game time before it hides; 0: until Hide

    void onFrame() override;

    // Shows the panel with `line`, replacing a line still shown (its time starts again).
    void Show(const std::string& line);
    void Hide();

private:
    engine::Routine hideLater();
};

}  // namespace game
