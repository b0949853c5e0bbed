#pragma once
// One day of the calendar on screen: its number, its reward and how it looks (claimed, today's,
// or still locked).

#include <array>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/ContrastHints.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/dailyrewards/RewardRecord.h"

namespace services {

enum class DailyRewardState : int { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };
constexpr std::array<const char*, 3> enumNames(DailyRewardState*) {
    return {"UNCLAIMED_AVAILABLE", "UNCLAIMED_UNAVAILABLE", "CLAIMED"};
}

class DailyRewardView : public engine::Component, public engine::ColourStates {
public:
    int day = 0;
    RewardRecord reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    engine::Handle<engine::Text> textDay;
    engine::Handle<engine::Text> textReward;
    engine::Handle<engine::Image> imageReward;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::SceneObject> claimedMark;     // shown on claimed days
    engine::Handle<engine::SceneObject> lockedMark;      // shown on days not reached yet
    glm::vec4 availableColor{0.62f, 0.38f, 0.06f, 1.f};  // deep enough for white and gold texts
    glm::vec4 unavailableColor{0.25f, 0.28f, 0.33f, 1.f};
    glm::vec4 claimedColor{0.2f, 0.5f, 0.25f, 1.f};

    // Writes the day's number, reward and picture.
    void Initialize();
    // Shows the look of the current state.
    void Refresh();

    // The three state colours of `background`, for the contrast check.
    void coloursOf(const engine::Image& image, std::vector<engine::ColourState>& out) const override;
};

}  // namespace services
