#pragma once
// The settings button for the picture: a press steps the stored "graphics" choice (auto → low →
// medium → high → auto) and the label shows it as "Graphics: auto". The window reads the key
// every frame, so the change shows at once.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/data/GraphicsQuality.h"

namespace engine {
class Text;
}

namespace game {

class GraphicsSetting : public engine::Component {
public:
    engine::Handle<engine::Text> label;  // a Text on the same object when unset

    void onEnable() override;  // each time the panel shows
    void Cycle();              // bound to the button's onClick

    // The stored choice; "auto" when absent or not one of the four words.
    static engine::GraphicsQuality choice();
    static engine::GraphicsQuality next(engine::GraphicsQuality quality);

private:
    void refresh();
};

}  // namespace game
