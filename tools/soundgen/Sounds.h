#pragma once
// The game's sounds: each one a name (the file stem the game plays it by) and its recipe.

#include "tools/soundgen/Dsp.h"

#include <string>
#include <vector>

namespace soundgen {

struct Sound {
    std::string name;
    Buffer (*make)();
};

const std::vector<Sound>& sounds();

Buffer menuMusic();   // Music.cpp
Buffer levelMusic();  // Music.cpp

}  // namespace soundgen
