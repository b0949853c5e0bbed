#pragma once
// Marks its scene object to survive every later scene load.

#include "engine/core/Component.h"

namespace game {

class DDOL : public engine::Component {
public:
    void onCreate() override;
};

}  // namespace game
