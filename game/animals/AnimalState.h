#pragma once
// The state enumeration of one controller class; each class has its own type and name.

#include <array>
#include <cstdint>

#include "game/animals/AnimalFamily.h"

namespace game {

template <Species S, int N>
struct AnimalStateOf {
    enum class State : int32_t { PATROL = 0, CHASE = 1, ATTACK = 2 };
    friend constexpr std::array<const char*, 3> enumNames(State*) { return {"PATROL", "CHASE", "ATTACK"}; }
};

}  // namespace game
