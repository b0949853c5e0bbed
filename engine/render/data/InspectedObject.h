#pragma once
// What the scene inspector shows of one object, read from the object and the registry: its place
// in the scene and each component's registered fields as text. No drawing here, so it is tested
// headless; engine/render's SceneInspector draws it.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

struct InspectedField {
    std::string name;
    std::string type;   // the registry's name of its type ("float", "vec3", ...)
    std::string value;  // as JSON text
};

struct InspectedComponent {
    std::string type;
    bool enabled = true;
    std::vector<InspectedField> fields;  // in the registry's order
};

struct InspectedObject {
    std::string path;
    std::string tag;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    glm::vec3 position{0.f};  // world, metres
    glm::vec3 euler{0.f};     // world, degrees: pitch, yaw, roll
    std::vector<InspectedComponent> components;

    // Reads `object` now; a value longer than `maxChars` is cut short with "...".
    static InspectedObject of(const SceneObject& object, std::size_t maxChars = 160);
};

}  // namespace engine
