#pragma once
// Puts its object on the minimap as a marker until the object goes or the marker is removed.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace services {

class MinimapMarker : public engine::Component {
public:
    std::string icon = "dot";  // what the minimap draws
    glm::vec4 color{1.f, 0.2f, 0.2f, 1.f};
    // Set by its owner while the marked thing is a danger now (an animal about to bite or
    // biting): the radar draws it red whatever its colour.
    bool alert = false;

    void onEnable() override;
    void onDisable() override;
    // Takes the marker off the minimap at once; it does not come back with this component.
    void RemoveMarker();
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
    bool removed_ = false;
};

}  // namespace services
