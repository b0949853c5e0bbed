#pragma once
// Sweeps a graphic's hue from minHueVal up to maxHueVal at full saturation and value, then starts
// again from minHueVal.

#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace game {

class ColorAnimator : public engine::Component {
public:
    enum class GraphicType : int { Image = 0, Text = 1, SpriteRenderer = 2 };
    friend constexpr std::array<const char*, 3> enumNames(GraphicType*) { return {"Image", "Text", "SpriteRenderer"}; }

    GraphicType type = GraphicType::Image;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> text;
    engine::Handle<engine::SpriteRenderer> spRend;
    float hue = 0.f;    // 0 to 1
    float speed = 0.f;  // hue units per second
    float minHueVal = 0.f;
    float maxHueVal = 1.f;

    void onStart() override;
    void onFrame() override;
    void GetAttachedProperty();  // finds the graphic matching `type` on the own object
    void SetColor();             // colours it for the current hue
};

// The usual HSV to RGB conversion, hue on the 0 to 1 scale (wrapping), saturation and value 0 to 1.
glm::vec3 hsvToRgb(float h, float s, float v);

}  // namespace game
