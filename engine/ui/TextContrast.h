#pragma once
// WCAG 2 contrast of UI texts against what the renderer draws behind them. `hunt validate` runs it
// over every scene, so that a text never sits in a colour too close to its panel's.

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class SceneObject;
class Text;

class TextContrast {
public:
    static constexpr float kNormal = 4.5f;  // AA for normal text
    static constexpr float kLarge = 3.f;    // AA for large text
    // Every text is drawn in a bold face, where 14 points (18.66 px) already count as large.
    static constexpr float kLargeBoldPixels = 18.66f;

    // Relative luminance of an sRGB colour (0 black to 1 white).
    static float luminance(glm::vec3 srgb);
    // (lighter + 0.05) / (darker + 0.05), from 1 to 21.
    static float ratio(glm::vec3 a, glm::vec3 b);
    // The ratio AA asks of this text.
    static float needed(const Text& text);
    static float needed(float fontSize);

    // One line per text below `roots` whose colour stands out too little from what is drawn
    // behind it: its own button or image, the images of earlier siblings under it, then those of
    // its ancestors, until they cover it. Where they leave something see-through (the 3D world
    // behind a dimmed panel), that is taken as black and as white, and the worse counts. A text
    // with nothing of the canvas behind it is not judged. Activity is ignored for the text and its
    // ancestors (every panel as it looks when shown); siblings count only when shown in the file.
    // Components that colour images or make texts at run time say how (`ContrastHints.h`).
    static std::vector<std::string> lowContrast(const std::vector<SceneObject*>& roots);
};

}  // namespace engine
