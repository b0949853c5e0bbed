#pragma once
// The countdown of the timed level: running out of time wins it.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class Timers : public engine::Component {
public:
    engine::Handle<engine::Text> Timess;
    int timess = 0;  // seconds left

    void onStart() override;
    void onFrame() override;

private:
    engine::Routine LooseTime();
};

}  // namespace game
