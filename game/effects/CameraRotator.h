#pragma once
// Turns an object in its local space at set speeds. The x and y fields are crossed:
// speedRotatorx turns about the y axis (a yaw) and speedRotatory about the x axis.

#include "engine/core/Component.h"

namespace game {

class CameraRotator : public engine::Component {
public:
    float speedRotatorx = 0.f, speedRotatory = 0.f, speedRotatorz = 0.f;  // degrees per second

    void onFrame() override;
};

}  // namespace game
