#pragma once
// Adds the time hunted to the hunter's record: every frame of a level in play, the frame's scaled
// time (nothing while paused, held by a briefing or covered by an advert), stored in whole seconds.

#include "engine/core/Component.h"

namespace game {

class PlayTimeRecord : public engine::Component {
public:
    void onFrame() override;

private:
    double unstored_ = 0.0;  // seconds hunted that make no whole second yet
};

}  // namespace game
