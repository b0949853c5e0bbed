/*
 * Draws one calendar day from its `day`, `reward` and `state` fields. Initialize() writes the
 * texts and picture and ends in Refresh(), which derives the background colour and the two marks
 * from the state. Nothing watches the fields: after a change of state call Refresh(), and after a
 * change of day or reward call Initialize(). Each widget is tested before use, so a view may leave
 * some out.
 */
#include "services/dailyrewards/DailyRewardView.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace services {

void DailyRewardView::Initialize() {
    if (auto* t = textDay.get()) t->text = fmt::format("Day {}", day);
    // An amount of 100 with unit "coins" reads "100 coins"; below 1 the unit stands alone, which
    // suits a reward without a count.
    if (auto* t = textReward.get())
        t->text = reward.reward >= 1 ? fmt::format("{} {}", reward.reward, reward.unit) : reward.unit;
    // With neither a sprite nor an icon in the record, the image keeps the picture it already has.
    if (auto* i = imageReward.get(); i && (!reward.sprite.empty() || reward.icon != engine::Icon::None)) {
        i->sprite = reward.sprite;
        i->icon = reward.icon;
    }
    Refresh();
}

void DailyRewardView::Refresh() {
    if (auto* b = background.get()) {
        b->color = state == DailyRewardState::CLAIMED               ? claimedColor
                   : state == DailyRewardState::UNCLAIMED_AVAILABLE ? availableColor
                                                                    : unavailableColor;
    }
    // The marks exclude each other, and a day that can be claimed shows neither.
    if (auto* m = claimedMark.get()) m->setActive(state == DailyRewardState::CLAIMED);
    if (auto* m = lockedMark.get()) m->setActive(state == DailyRewardState::UNCLAIMED_UNAVAILABLE);
}

void DailyRewardView::coloursOf(const engine::Image& image, std::vector<engine::ColourState>& out) const {
    // Images are matched by address; for any other image `out` stays as it was. The colours are
    // appended, so entries already in it survive.
    if (background.get() != &image) return;
    out.push_back({availableColor, "the day that can be claimed"});
    out.push_back({unavailableColor, "a day not reached yet"});
    out.push_back({claimedColor, "a claimed day"});
}

namespace {
const engine::Registration<DailyRewardView> reg("DailyRewardView", [](auto& t) {
    t.field("day", &DailyRewardView::day)
        .field("reward", &DailyRewardView::reward)
        .field("state", &DailyRewardView::state)
        .field("textDay", &DailyRewardView::textDay)
        .field("textReward", &DailyRewardView::textReward)
        .field("imageReward", &DailyRewardView::imageReward)
        .field("background", &DailyRewardView::background)
        .field("claimedMark", &DailyRewardView::claimedMark)
        .field("lockedMark", &DailyRewardView::lockedMark)
        .field("availableColor", &DailyRewardView::availableColor)
        .field("unavailableColor", &DailyRewardView::unavailableColor)
        .field("claimedColor", &DailyRewardView::claimedColor)
        .op("Initialize", &DailyRewardView::Initialize)
        .op("Refresh", &DailyRewardView::Refresh);
});
}  // namespace

}  // namespace services
