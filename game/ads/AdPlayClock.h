#pragma once
// Tells the ad network how long the player has been hunting: every frame of the level it sits in,
// the frame's scaled time, which stands still while the game is paused, held by a briefing, ended
// or covered by an advert. The network's frequency cap keeps interstitials away until the player
// has played a while; the time adds up over the whole run of the game, across levels.

#include "engine/core/Component.h"

namespace game {

class AdPlayClock : public engine::Component {
public:
    void onFrame() override;
};

}  // namespace game
