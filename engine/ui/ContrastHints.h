#pragma once
// What components that colour the UI at run time tell the contrast check (`TextContrast`), which
// reads scene files without running them.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Image;

struct ColourState {
    glm::vec4 color{1.f};
    std::string when;  // for the check's line, e.g. "a claimed day"
};

// A component that recolours images: every colour it may give one, so that the texts over that
// image are judged on each of them.
class ColourStates {
public:
    virtual ~ColourStates() = default;
    // Appends the colours `image` may take from this component (nothing for an image it leaves alone).
    virtual void coloursOf(const Image& image, std::vector<ColourState>& out) const = 0;
};

// A component that makes texts of its own when it runs (labels on a wheel's slices).
struct MadeText {
    std::string name;  // for the check's line
    glm::vec4 color{1.f};
    float fontSize = 24.f;
    glm::vec4 behind{0.f, 0.f, 0.f, 1.f};  // what it is drawn on
};
class MadeTexts {
public:
    virtual ~MadeTexts() = default;
    virtual void textsMade(std::vector<MadeText>& out) const = 0;
};

}  // namespace engine
