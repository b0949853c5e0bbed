#pragma once
// A button's way to another scene: `Load` asks for the named scene at the end of the frame.

#include <string>

#include "engine/core/Component.h"

namespace engine {

class SceneLink : public Component {
public:
    std::string scene;       // a scene name, as in assets/scenes/NAME.json
    bool async = false;      // let the current scene run on while the next one is read
    float loadAfter = -1.f;  // seconds (scaled) after start to load on its own; negative: only when asked

    void onStart() override;
    void Load();
};

}  // namespace engine
