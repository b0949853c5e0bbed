#pragma once
// Colours the graphic of one kind on a scene object: a UI image, a UI text or a 2D sprite.

#include <array>

#include <glm/vec4.hpp>

namespace engine {
class SceneObject;
}

namespace game {

enum class ColorComponentType : int { Image = 0, Text = 1, SpriteRenderer = 2 };
constexpr std::array<const char*, 3> enumNames(ColorComponentType*) { return {"Image", "Text", "SpriteRenderer"}; }

// Sets `color` on the graphic of that kind on `obj`; false (nothing set) when there is none or the
// kind is outside the three.
bool tintGraphic(engine::SceneObject& obj, int kind, glm::vec4 color);

}  // namespace game
