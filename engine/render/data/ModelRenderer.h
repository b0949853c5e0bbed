#pragma once
// Draws one of the built-in procedural models ("bear", "rifle", "tree" ...; see ModelLibrary) at
// its object. Species models move with the object's Animator state.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class ModelRenderer : public Component {
public:
    std::string model;
    glm::vec4 color{1.f};  // multiplies the model's own colours
    glm::vec3 scale{1.f};  // on top of the object's scale
};

}  // namespace engine
