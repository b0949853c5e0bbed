#pragma once
// Draws every active Canvas's widget tree on top of the 3D view with Dear ImGui (Images, Texts,
// Buttons), turns mouse clicks into Button presses and mouse drags into drag events, draws the
// busy indicator, and the full-screen overlays (crosshair, damage directions, scope, pain). Call between
// RenderWindow::beginFrame and drawGui.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"

struct ImFont;
struct ImDrawList;

namespace engine {

class Canvas;
class Image;
class SceneObject;
class Slider;
class World;

struct UiOverlay {
    enum class Marker { None, Hit, Kill };
    // A mark round the crosshair pointing where the player was hurt from.
    struct DamageMark {
        float bearing = 0.f;   // degrees clockwise from straight up (ahead): 90 right, 180 below (behind)
        float strength = 0.f;  // 1 fresh .. 0 gone
    };
    bool crosshair = false;
    bool scope = false;              // the scope view (black ring, reticle)
    Marker marker = Marker::None;    // a hit or kill confirmation around the crosshair
    float markerStrength = 0.f;      // 1 fresh .. 0 gone
    std::vector<DamageMark> damage;  // one per attacker
    std::string message;             // a short message low in the middle; empty for none
    float messageFade = 1.f;
    std::vector<const SceneObject*> fullscreen;  // objects whose Image covers the window (the pain overlay)
    std::vector<const SceneObject*> hidden;      // objects (and their children) neither drawn nor clickable
};

class UiRenderer {
public:
    UiRenderer();  // loads the UI font; the ImGui context must exist

    // `pointerEnabled` false while the mouse looks around (relative mode): no clicks or drags.
    void draw(World& world, glm::vec2 windowSize, const UiOverlay& overlay, bool pointerEnabled);
    // The pointer is on a canvas element or an ImGui window, or a press on the UI is held.
    bool pointerOnUi() const { return pointerOnUi_; }

private:
    struct Hit {
        SceneObject* object = nullptr;
        const Canvas* canvas = nullptr;
    };
    void drawTree(ImDrawList* dl, SceneObject& obj, const Canvas& canvas, glm::vec2 window, const UiOverlay& overlay,
                  glm::vec2 mouse, Hit& hit);
    void drawImage(ImDrawList* dl, const Image& image, glm::vec2 min, glm::vec2 max, float scale);
    void drawSlider(ImDrawList* dl, const Slider& slider, glm::vec2 min, glm::vec2 max);
    void drawOverlays(ImDrawList* dl, World& world, glm::vec2 window, const UiOverlay& overlay);
    void drawMarker(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale);
    void drawDamageMarks(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale);
    void drawMessage(ImDrawList* dl, glm::vec2 window, const UiOverlay& overlay, float scale);
    void drawSpinner(ImDrawList* dl, glm::vec2 window);
    void handlePointer(World& world, const Hit& hit, glm::vec2 window, bool pointerEnabled);

    ImFont* font_ = nullptr;
    bool pointerOnUi_ = false;
    Handle<SceneObject> pressed_;        // object the held press started on
    Handle<SceneObject> pressedCanvas_;  // its canvas
    glm::vec2 lastCanvasPointer_{0.f};
};

}  // namespace engine
