/*
 * Shows and hides the briefing panel and ties game time to it, stopped while open and running once
 * closed.
 */
#include "game/progress/MissionUI.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void MissionUI::btnOpenBriefing() {
    engine::Time::setTimeScale(0.f);
    if (auto* p = panelMission.get()) p->setActive(true);
}

void MissionUI::btnCloseBriefing() {
    // Sets full speed outright instead of restoring the earlier scale, so closing also ends a stop
    // made elsewhere.
    engine::Time::setTimeScale(1.f);
    if (auto* p = panelMission.get()) p->setActive(false);
}

namespace {
const engine::Registration<MissionUI> reg("MissionUI", [](auto& t) {
    t.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing);
});
}

}  // namespace game
