#pragma once
// The on-screen movement stick: dragging away from the stick's centre walks that way.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace fpskit {

class VirtualJoystick : public engine::Component {
public:
    float radius = 80.f;                       // canvas pixels of pointer travel for full speed
    float deadZone = 0.1f;                     // fraction of radius that counts as no movement
    engine::Handle<engine::SceneObject> knob;  // optional; moved under the pointer

    void onDrag(const engine::PointerEvent& event) override;
    void onDisable() override;

private:
    void release();
};

}  // namespace fpskit
