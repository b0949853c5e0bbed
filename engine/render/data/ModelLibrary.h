#pragma once
// The built-in procedural models by name: the eight species, the player, the weapons and the level
// props. Each is built once on first use.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/data/Model.h"

namespace engine {

class ModelLibrary {
public:
    // The model, or null for an unknown name.
    static const Model* find(std::string_view name);
    static const std::vector<std::string>& names();
    // Builds a model afresh (find() caches these).
    static bool build(std::string_view name, Model& out);
};

}  // namespace engine
