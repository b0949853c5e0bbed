#pragma once
// The settings switch for the inverted mouse look: its label reads "Invert look: on" or
// "Invert look: off", and a press flips the stored int "invertLook", applied from the next mouse
// movement.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class InvertLookSetting : public engine::Component {
public:
    engine::Handle<engine::Text> label;  // a Text on the same object when unset

    void onEnable() override { refresh(); }
    void Toggle();  // bound to the button's onClick

private:
    void refresh();
};

}  // namespace game
