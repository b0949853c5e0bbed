#pragma once
// What the bot may shoot at: what the game's `collect` lists (its living animals), and in any
// case the kit's own living Target components and active objects tagged "Target".

#include <functional>
#include <vector>

namespace engine {
class SceneObject;
}

namespace fpskit {

struct BotTargets {
    static inline std::function<void(std::vector<engine::SceneObject*>&)> collect;
};

}  // namespace fpskit
