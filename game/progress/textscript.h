#pragma once
// Hides a transient HUD message a fixed time after it is shown.

#include "engine/core/Component.h"

namespace game {

class textscript : public engine::Component {
public:
    engine::Handle<engine::SceneObject> txtimage;
    float timew8 = 0.f;  // seconds of scaled time
    engine::Handle<engine::SceneObject> parent;

    void onFrame() override;

private:
    engine::Routine hideLater();
};

}  // namespace game
