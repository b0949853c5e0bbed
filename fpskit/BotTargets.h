#pragma once
// What the bot may shoot at: what the game's `collect` lists (its living animals), and in any
// case the kit's own living Target components and active objects tagged "Target".

#include <functional>
#include <vector>

#include "engine/core/Session.h"

namespace engine {
class SceneObject;
}

namespace fpskit {

struct BotTargets {
    std::function<void(std::vector<engine::SceneObject*>&)> collect;

    // The current session's.
    static BotTargets& current() { return engine::Session::current().slot<BotTargets>(); }
};

}  // namespace fpskit
