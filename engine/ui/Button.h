#pragma once
// A UI button: pressing it runs its bound operations in order.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<OpBinding> onClick;

    // What a click does: nothing unless the button is shown and interactable.
    bool press();
    bool canPress() const;
};

}  // namespace engine
