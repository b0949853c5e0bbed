#pragma once
// The HUD's word on each kill, for a few seconds: how the round struck ("Heart shot · 64 m ·
// Sniper"), the kill reward, and the vital-shot bonus as a line of its own. `killed` is what every
// animal's death calls: it keeps the hunter's record and the kill shot, and pays the bonus.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"
#include "game/progress/ShotReport.h"

namespace game {

class ScoreScript;

class KillReport : public engine::Component {
public:
    engine::Handle<engine::SceneObject> panel;  // shown while a report is up
    engine::Handle<engine::SceneObject> plate;  // the dark box behind the lines, sized to them
    engine::Handle<engine::Text> shotText;
    engine::Handle<engine::Text> rewardText;
    engine::Handle<engine::Text> bonusText;
    float showSeconds = 2.5f;  // scaled seconds a report stays up
    static constexpr engine::SessionInstance<KillReport> instance{};

    void onStart() override;
    // Shows a kill: the round that made it (none for a blast), the coins it paid and the bonus.
    void Show(const ShotReport* shot, int reward, int bonus);

    // An animal of the species (index in kRecordSpecies) has died, after `score` paid its reward:
    // records it, keeps the round in flight as the kill shot, pays a vital kill's bonus and shows
    // the report on the HUD when the scene has one.
    static void killed(size_t species, ScoreScript* score);

private:
    engine::Routine hideLater();
};

}  // namespace game
