#pragma once
// Shows a rear-view camera object when its scene starts.

#include "engine/core/Component.h"

namespace game {

class carbackcamOn : public engine::Component {
public:
    engine::Handle<engine::SceneObject> BackCameraOn;

    void onStart() override;
};

}  // namespace game
