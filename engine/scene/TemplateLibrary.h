#pragma once
// Object templates: assets/templates/NAME.json, parsed once for the process and kept. A template
// file is {"name": "lion", "object": {...one object as in a scene file...}}.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Value.h"

namespace engine {

class SceneObject;
class World;

class TemplateLibrary {
public:
    // The template's object description, or null with the reason in `error`.
    static const nlohmann::json* get(const std::string& name, std::string& error, std::string* file = nullptr);
    // Templates made in code (tests) for the current session, standing before the file of the
    // same name; clear() drops them.
    static void add(const std::string& name, nlohmann::json object);
    static void clear();
    // Parses the text of a template file into its object description; false with `error` (naming
    // `file`) when it cannot be used.
    static bool parse(const std::string& text, const std::string& file, nlohmann::json& object, std::string& error);

    // Creates a live object from a template at a position and rotation; null (logged) on failure.
    static SceneObject* instantiate(World& world, const TemplateRef& ref, glm::vec3 position, glm::quat rotation,
                                    SceneObject* parent = nullptr);
};

}  // namespace engine
