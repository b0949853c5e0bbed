#pragma once
// Shows its objects only while the on-screen touch controls are hidden, that is with keyboard and
// mouse: a key's label on the HUD means nothing to a finger, which has the touch button instead.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace fpskit {

class DesktopOnly : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> objects;  // shown with keyboard and mouse only

    void onFrame() override;
};

}  // namespace fpskit
