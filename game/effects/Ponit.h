#pragma once
// A marker on a scene point; `Assigned` tells whether something has taken the point.

#include "engine/core/Component.h"

namespace game {

class Ponit : public engine::Component {
public:
    bool Assigned = false;

    void onStart() override { Assigned = false; }
};

}  // namespace game
