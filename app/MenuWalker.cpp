#include "app/MenuWalker.h"

#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/Preference.h"
#include "services/ads/AdNetworkController.h"

namespace app {
namespace {
bool calls(const engine::Button& b, const std::string& op, std::optional<int> arg) {
    return std::any_of(b.onClick.begin(), b.onClick.end(), [&](const engine::OpBinding& binding) {
        if (binding.call != op) return false;
        if (!arg) return true;
        const int* v = std::get_if<int>(&binding.arg);
        return v && *v == *arg;
    });
}
}  // namespace

int MenuWalker::targetLevel() const {
    if (level_) return *level_;
    const game::Preference p = game::Preference::Instance();
    return std::max(1, savedLevel_ ? std::min(p._level, p._levelUnlock) : p._levelUnlock);
}

bool MenuWalker::pressOnce(engine::World& world, const std::string& op, std::optional<int> arg) {
    const std::string key = arg ? op + "(" + std::to_string(*arg) + ")" : op;
    if (pressed_.count(key)) return false;
    // The last shown one in drawing order is the one on top.
    engine::Button* chosen = nullptr;
    for (engine::Button* b : world.findObjectsOfType<engine::Button>(false))
        if (b->canPress() && calls(*b, op, arg)) chosen = b;
    if (!chosen) return false;
    pressed_.insert(key);
    engine::Log::info("bot: presses " + chosen->object().path());
    chosen->press();
    return true;
}

bool MenuWalker::closeAdvert() {
    auto* ads = services::AdNetworkController::current();
    if (!ads || !ads->showing()) return false;
    // A player sees only the advert: waits for its close button (a rewarded one until the reward
    // is earned), presses it, and nothing else until then.
    const services::ShowingAd& ad = *ads->showing();
    const bool rewarded = ad.kind == services::AdKind::Rewarded || ad.kind == services::AdKind::RewardedInterstitial;
    if (!ad.closable || (rewarded && !ad.rewardEarned)) return true;
    engine::Log::info(fmt::format("bot: closes the {} advert", services::toString(ad.kind)));
    ads->closeFullScreen();
    return true;
}

bool MenuWalker::step(engine::World& world) {
    if (world.loadCount() != load_) {
        load_ = world.loadCount();
        pressed_.clear();
        framesInScene_ = 0;
    }
    if (closeAdvert()) return true;
    // A new scene's components start in its first frame; press nothing before they have.
    if (++framesInScene_ < 2 || world.loadPending()) return false;
    const auto* player = fpskit::PlayerCharacter::current.get();
    if (player && player->isActiveAndEnabled()) {
        using State = game::LevelOutcome::State;
        // The level opens on its briefing, which holds the hunt until "Start hunting".
        if (game::LevelOutcome::state() == State::Playing && pressOnce(world, "btnCloseBriefing")) return true;
        if (!continueAfterLevel_) return false;
        // The last level has no Next: its Menu button leads back instead.
        if (game::LevelOutcome::state() == State::Won)
            return pressOnce(world, "btn_Next") || pressOnce(world, "btn_MainMenu");
        if (game::LevelOutcome::state() == State::Lost) return pressOnce(world, "btn_Replay");
        return false;
    }
    if (pressOnce(world, "AcceptPrivacyPolicy") || pressOnce(world, "btn_rate_Later")) return true;
    // The advert consent that follows the privacy prompt, answered as a player would.
    if (pressOnce(world, "Accept")) return true;
    if (pressOnce(world, "btnSelectLevel", targetLevel())) return true;
    if (pressed_.count("btnSelectLevel(" + std::to_string(targetLevel()) + ")")) return pressOnce(world, "playbutton");
    return pressOnce(world, "btn_Play");
}

}  // namespace app
