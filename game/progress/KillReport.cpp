#include "game/progress/KillReport.h"

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/ScoreScript.h"

namespace game {

namespace {
constexpr float kRowGap = 21.f;      // canvas px from the middle to each of the two rows
constexpr float kColumnGap = 100.f;  // canvas px from the middle to the reward and to the bonus
constexpr float kOneRow = 46.f;      // canvas px: the plate's height for one row, and two
constexpr float kTwoRows = 92.f;

void place(const engine::Handle<engine::Text>& text, float x, float y, bool shown) {
    auto* t = text.get();
    if (!t) return;
    t->object().setActive(shown);
    t->object().transform().localPosition.x = x;
    t->object().transform().localPosition.y = y;
}
}  // namespace

void KillReport::onStart() { instance = this; }

void KillReport::Show(const ShotReport* shot, int reward, int bonus) {
    if (auto* t = shotText.get()) t->text = shot ? shot->text() : "";
    if (auto* t = rewardText.get()) t->text = fmt::format("+{} coins", reward);
    if (auto* t = bonusText.get()) t->text = fmt::format("+{} vital shot", bonus);
    // Two rows under a round's line, one without; the bonus beside the reward, never merged into it.
    const float row = shot ? -kRowGap : 0.f;
    place(shotText, 0.f, kRowGap, shot != nullptr);
    place(rewardText, bonus > 0 ? -kColumnGap : 0.f, row, true);
    place(bonusText, kColumnGap, row, bonus > 0);
    if (auto* p = plate.get())
        if (auto* rect = p->getComponent<engine::RectTransform>()) rect->sizeDelta.y = shot ? kTwoRows : kOneRow;
    if (auto* p = panel.get()) p->setActive(true);
    stopRoutine("hide");
    startRoutine(hideLater(), "hide");
}

engine::Routine KillReport::hideLater() {
    co_await engine::wait(showSeconds);
    if (auto* p = panel.get()) p->setActive(false);
}

void KillReport::killed(size_t species, ScoreScript* score) {
    const ShotReport* shot = ShotReports::inFlight();
    HuntRecords::addKill(species, shot);
    int bonus = 0;
    if (shot) {
        ShotReports::recordKill(*shot);
        if (isVital(shot->zone)) {
            LevelOutcome::addVitalKill();
            if (score) bonus = score->PayVitalBonus();
        }
    }
    if (auto* hud = instance.get()) hud->Show(shot, score ? score->lastReward() : 0, bonus);
}

namespace {
const engine::Registration<KillReport> reg("KillReport", [](auto& t) {
    t.field("panel", &KillReport::panel)
        .field("plate", &KillReport::plate)
        .field("shotText", &KillReport::shotText)
        .field("rewardText", &KillReport::rewardText)
        .field("bonusText", &KillReport::bonusText)
        .field("showSeconds", &KillReport::showSeconds);
});
}  // namespace

}  // namespace game
