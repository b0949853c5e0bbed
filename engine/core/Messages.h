#pragma once
// Calls an operation by name on every component of an object that has it (animation events).

#include <string>

namespace engine {

class SceneObject;

// Returns how many components took the call.
int sendMessage(SceneObject& target, const std::string& operation);

}  // namespace engine
