#pragma once
// Turns its own UI element about its z axis without end.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UISpin : public engine::Component {
public:
    float speed = 0.f;  // degrees per second
    bool clockwise = false;
    engine::Handle<engine::RectTransform> rectTransform;  // own element, taken before the first frame

    void onStart() override;
    void onFrame() override;
};

}  // namespace game
