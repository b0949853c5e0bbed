#pragma once
// A UI slider: a horizontal track (its object's rectangle and Image) with a knob the player drags
// with the mouse or a finger. A press anywhere on the track moves the knob there, and so does each
// move while held. Every change of the value runs onValueChanged; a reader takes `value`.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace engine {

class Slider : public Component {
public:
    float value = 1.f;  // kept within [minValue, maxValue]
    float minValue = 0.f;
    float maxValue = 1.f;
    glm::vec4 fillColor{0.3f, 0.65f, 0.35f, 1.f};  // the track left of the knob
    glm::vec4 knobColor{1.f, 1.f, 1.f, 1.f};
    std::vector<OpBinding> onValueChanged;

    void onDrag(const PointerEvent& e) override;

    // Clamps `v` into the range; runs onValueChanged when the value changed. Whether it changed.
    bool setValue(float v);
    // Puts the value without running onValueChanged (a screen showing what is stored).
    void showValue(float v);
    // Where the knob sits along the track, 0 at the left end.
    float fraction() const;
};

}  // namespace engine
