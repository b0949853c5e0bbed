#pragma once
// A button's way to another scene: `Load` asks for the named scene at the end of the frame.

#include <string>

#include "engine/core/Component.h"

namespace engine {

class SceneLink : public Component {
public:
    std::string scene;   // a scene name, as in assets/scenes/NAME.json
    bool async = false;  // let the current scene run on while the next one is read

    void Load();
};

}  // namespace engine
