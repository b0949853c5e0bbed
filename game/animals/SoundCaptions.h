#pragma once
// Captions of the animals' calls on the HUD, for players who cannot hear them. When an animal's
// sound starts within hearing, a line near the bottom centre says who it is, what it does and
// where ("Wolf growls — close, left behind"). A few stack, the newest at the bottom; an animal
// heard again refreshes its own line instead of adding one; each line shows for `showSeconds` of
// game time, then fades over `fadeSeconds`. The direction follows the player's turns while the
// line shows. While the on-screen touch buttons show, the stack sits above them. Whether captions
// show at all is CaptionsSetting's rule.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/animals/AnimalFamily.h"

namespace game {

class SoundCaptions : public engine::Component {
public:
    // The caption lines, bottom first: objects below this one with a Text and a RectTransform
    // (and an Image behind the text). The stack holds as many captions as there are lines.
    std::vector<engine::Handle<engine::SceneObject>> lines;
    float hearingDistance = 60.f;  // metres: the radar's reach
    float showSeconds = 2.f;
    float fadeSeconds = 0.5f;
    float lineSpacing = 34.f;  // canvas pixels from one line to the next
    float touchRaise = 160.f;  // canvas pixels the stack moves up while the touch buttons show
    float maxWidth = 600.f;    // canvas pixels; a line's box is sized to its text up to this

    void onStart() override;
    void onFrame() override;
    // The captions on screen, oldest first.
    std::vector<std::string> captions() const;

private:
    struct Caption {
        engine::Handle<engine::SceneObject> source;
        Species species = Species::Wolf;
        std::string text;
        float age = 0.f;  // seconds since the animal was last heard
    };
    struct LineLook {
        float textAlpha = 1.f;
        float imageAlpha = 1.f;
    };
    void hear(glm::vec3 here, float yaw);
    void age(glm::vec3 here, float yaw);
    void show();

    std::vector<Caption> shown_;
    std::vector<LineLook> looks_;  // each line's own alphas, which the fade scales
    uint64_t heard_ = 0;           // the last source play read
};

}  // namespace game
