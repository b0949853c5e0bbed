#pragma once
// Keeps the first copy of its object alive across scene loads; a copy brought in by entering the
// scene again destroys itself, so exactly one survives (in each session).

#include "engine/core/Component.h"
#include "engine/core/SessionValue.h"

namespace game {

class KeepAliveOnce : public engine::Component {
public:
    static constexpr engine::SessionValue<bool, KeepAliveOnce> created{};

    void onCreate() override;
    void onDestroy() override;

private:
    bool kept_ = false;
};

}  // namespace game
