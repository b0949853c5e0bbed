#pragma once
// A settings button that steps the touch-controls choice (auto → always → never) and shows it
// as "Touch controls: auto" in its label.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace fpskit {

class TouchControlsSetting : public engine::Component {
public:
    engine::Handle<engine::Text> label;  // a Text on the same object when unset

    void onStart() override;
    void Cycle();  // bound to the button's onClick

private:
    void refresh();
};

}  // namespace fpskit
