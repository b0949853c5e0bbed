#include "game/progress/MissionUI.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

bool MissionUI::shown() const {
    const auto* p = panelMission.get();
    return p && p->activeInHierarchy();
}

bool MissionUI::holdsGame(engine::World& world) {
    for (const auto* m : world.findObjectsOfType<MissionUI>())
        if (m->isActiveAndEnabled() && m->shown()) return true;
    return false;
}

// A level opens on its briefing: nothing approaches, bites or counts down until the player starts.
void MissionUI::onStart() {
    if (shown()) engine::Time::setTimeScale(0.f);
}

// Whatever set time going meanwhile (an advert closing over the level's first frames, Resume), the
// game stays still while the briefing is up.
void MissionUI::onFrame() {
    if (shown() && engine::Time::timeScale() != 0.f) engine::Time::setTimeScale(0.f);
}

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
