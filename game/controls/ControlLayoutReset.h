#pragma once
// The customization panel's "Reset layout" button: every control back to its scene position.

#include "engine/core/Component.h"

namespace game {

class ControlLayoutReset : public engine::Component {
public:
    void ResetLayout();
};

}  // namespace game
