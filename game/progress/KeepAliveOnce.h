#pragma once
// Keeps the first copy of its object alive across scene loads; a copy brought in by entering the
// scene again destroys itself, so exactly one survives.

#include "engine/core/Component.h"

namespace game {

class KeepAliveOnce : public engine::Component {
public:
    static inline bool created = false;

    void onCreate() override;
    void onDestroy() override;

private:
    bool kept_ = false;
};

}  // namespace game
