#pragma once
// Flat shapes and text over the frame, in window pixels with the origin at the top-left corner,
// for what the game draws beside its canvases (the radar, the test adverts); Dear ImGui does the
// drawing. Use it between RenderWindow::beginFrame and drawGui.

#include <cstdint>
#include <span>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Colour32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class ScreenPainter {
public:
    // A colour of 0..1 components, rounded as the GUI rounds them.
    static Colour32 fromFloats(glm::vec4 rgba);

    // Shapes go behind every GUI window and over what was drawn before them (the canvases), or,
    // between beginCover and endCover, onto the cover.
    void fillRect(glm::vec2 min, glm::vec2 max, Colour32 colour, float rounding = 0.f);
    void strokeRect(glm::vec2 min, glm::vec2 max, Colour32 colour, float thickness);
    void fillCircle(glm::vec2 centre, float radius, Colour32 colour, int segments);
    void strokeCircle(glm::vec2 centre, float radius, Colour32 colour, int segments, float thickness);
    void fillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Colour32 colour);
    // A convex polygon, its corners in order, and a closed outline through any corners.
    void fillConvex(std::span<const glm::vec2> corners, Colour32 colour);
    void strokePolygon(std::span<const glm::vec2> corners, Colour32 colour, float thickness);
    // `text` centred on `centre`, `size` pixels high, in the GUI's font.
    void centredText(glm::vec2 centre, const std::string& text, float size, Colour32 colour);

    // A window of its own from the top-left corner, `size` big and filled with `background`, in
    // front of everything and taking every click (a full-screen advert). Draw on it only when
    // this returns true; call endCover either way.
    bool beginCover(glm::vec2 size, Colour32 background, const std::string& id);
    // A button on the cover, its top-left corner at `at`; true in the frame it was clicked.
    // `id` tells apart buttons of one label.
    bool coverButton(glm::vec2 at, glm::vec2 size, const std::string& label, const std::string& id);
    void endCover();
    // The size of a button's label in the GUI's own font and size.
    static glm::vec2 labelSize(const std::string& label);

private:
    bool onCover_ = false;
};

}  // namespace engine
