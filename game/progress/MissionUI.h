#pragma once
// The mission briefing panel: opening it stops game time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class MissionUI : public engine::Component {
public:
    engine::Handle<engine::Text> txtMission;
    engine::Handle<engine::SceneObject> panelMission;
    std::vector<engine::Handle<engine::Text>> missions;

    void btnOpenBriefing();
    void btnCloseBriefing();
};

}  // namespace game
