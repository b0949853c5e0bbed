#pragma once
// Puts its object on the minimap as a marker until the object goes or the marker is removed.

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace services {

// What kind of thing a marker stands for. The radar draws each kind in its own shape, so that a
// player who cannot tell its colours apart still tells an animal from a pick-up.
enum class MinimapShape : uint8_t {
    Dot,     // anything else: a disc
    Animal,  // a diamond
    Pickup,  // a square: the ammo crate, a dropped gun
};

constexpr std::array<const char*, 3> enumNames(MinimapShape*) { return {"Dot", "Animal", "Pickup"}; }

class MinimapMarker : public engine::Component {
public:
    std::string icon = "dot";  // what the marker stands for ("wolf", "crate" ...)
    MinimapShape shape = MinimapShape::Dot;
    glm::vec4 color{1.f, 0.2f, 0.2f, 1.f};  // the one colour the radar draws it in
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
