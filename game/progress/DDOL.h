#pragma once
// Keeps its object alive across every later scene load.

#include "engine/core/Component.h"

namespace game {

class DDOL : public engine::Component {
public:
    void onCreate() override;
};

}  // namespace game
