#pragma once
// Stops play while the device is offline and shows the no-internet panel until it is back.
// While online it sets the time scale to 1 every frame, so no other pause holds in its scene.

#include "engine/core/Component.h"

namespace game {

class Check_Internet : public engine::Component {
public:
    engine::Handle<engine::SceneObject> Internet_Check;

    void onFrame() override;
};

}  // namespace game
