#pragma once
// The settings switch for the captions of the animals' calls, and the rule of when they show.
// The player's choice is the int "captions" (1 on, 0 off). Until they choose, captions show while
// level 1 is played, where a new player meets the calls, and not in later levels. In a level the
// label says whether they show now ("Captions: on"); outside one, an unmade choice reads
// "Captions: level 1 only". A press stores the opposite of what is shown, so the first press in
// the menu turns them on.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class CaptionsSetting : public engine::Component {
public:
    engine::Handle<engine::Text> label;  // a Text on the same object when unset

    void onEnable() override;  // each time the panel shows
    void Toggle();             // bound to the button's onClick

    // The stored choice; empty while the player has not made one (absent, or not a 0 or 1).
    static std::optional<bool> choice();
    static void choose(bool on);
    // Whether captions show while `level` is played.
    static bool shownIn(int level);

private:
    // The level being played in this scene, if it is a level.
    std::optional<int> levelInPlay() const;
    void refresh();
};

}  // namespace game
