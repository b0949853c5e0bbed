#pragma once
// The bot's way through the real menus, pressing shown buttons as a player would: the privacy
// prompt, the advert consent, Play, a level button and Start, the level's "Start hunting", and
// after a won level Next (a lost one: Replay); a full-screen advert it closes with its close button.

#include <optional>
#include <set>
#include <string>

namespace engine {
class World;
}

namespace app {

class MenuWalker {
public:
    // `level`: the level button to pick; without one, the saved "level" when `savedLevel` is set,
    // else the highest unlocked level. `continueAfterLevel`: press Next (or Replay) at a level's end.
    explicit MenuWalker(std::optional<int> level = std::nullopt, bool continueAfterLevel = true,
                        bool savedLevel = false)
        : level_(level), continueAfterLevel_(continueAfterLevel), savedLevel_(savedLevel) {}

    // Presses at most one button; call once a frame. True when it pressed one, or when a
    // full-screen advert covers the screen (it waits for the advert's close button and presses it).
    bool step(engine::World& world);

private:
    bool closeAdvert();
    bool pressOnce(engine::World& world, const std::string& call, std::optional<int> arg = std::nullopt);
    int targetLevel() const;

    std::optional<int> level_;
    bool continueAfterLevel_;
    bool savedLevel_;
    unsigned long long load_ = ~0ull;
    int framesInScene_ = 0;
    std::set<std::string> pressed_;  // operations pressed since the last scene load
};

}  // namespace app
