#pragma once
// The mission briefing panel. While it is shown the hunt holds still (time stopped): at the level's
// start until "Start hunting" is pressed, and whenever the HUD's Mission button opens it again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class MissionUI : public engine::Component {
public:
    engine::Handle<engine::Text> txtMission;
    engine::Handle<engine::SceneObject> panelMission;
    std::vector<engine::Handle<engine::Text>> missions;

    void onStart() override;
    void onFrame() override;

    void btnOpenBriefing();
    void btnCloseBriefing();

    bool shown() const;
    // Whether a briefing of the world is shown and so holds the game still: whoever resumes time
    // (Resume, the settings' Back) leaves it stopped then.
    static bool holdsGame(engine::World& world);
};

}  // namespace game
