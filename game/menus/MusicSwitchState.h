#pragma once
// Shows which of the music switch's two buttons (MUSIC ON, MUSIC OFF) holds now: the one that
// holds is lit in its colour, the other greyed, and the label reads "Music: on" or "Music: off".
// The music is the screen's music object (the main menu's or the level's), shown or hidden by
// the buttons; the state follows it each frame, so a switch made anywhere shows at once.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class MusicSwitchState : public engine::Component {
public:
    engine::Handle<engine::SceneObject> onButton, offButton;
    engine::Handle<engine::Text> label;
    glm::vec4 onColor{0.15f, 0.45f, 0.2f, 0.9f};
    glm::vec4 offColor{0.4f, 0.15f, 0.1f, 0.9f};
    glm::vec4 idleColor{0.22f, 0.24f, 0.27f, 0.9f};  // the button that does not hold

    void onEnable() override { refresh(); }
    void onFrame() override { refresh(); }

    // Whether the screen's music plays: its music object is shown. Empty-handed (no music
    // object) counts as off.
    bool musicOn() const;

private:
    void refresh();
};

}  // namespace game
