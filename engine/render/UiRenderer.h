#pragma once
// Draws every active Canvas's widget tree on top of the 3D view with Dear ImGui (Images, Texts,
// Buttons), turns clicks and taps into Button presses and drags of the mouse and of each finger
// into drag events (engine::PointerRouter), draws the
// busy indicator, and the full-screen overlays (crosshair, damage directions, scope, pain). Call between
// RenderWindow::beginFrame and drawGui.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/PointerSet.h"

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

    // `pointers` are those the UI may have this frame: the window leaves out the mouse while it
    // looks around (relative mode) and every pointer while a full-screen advert covers the game.
    void draw(World& world, glm::vec2 windowSize, const UiOverlay& overlay, std::span<const UiPointer> pointers);
    // The mouse is on a canvas element or an ImGui window, or its press on the UI is held.
    bool pointerOnUi() const { return pointerOnUi_; }
    // The pointer's press went to the world, not to the UI, and is still held (a finger that looks).
    bool pressOnWorld(std::int64_t pointer) const { return router_.onWorld(pointer); }

private:
    // What takes the pointer, in drawing order: visible images and enabled buttons.
    struct Element {
        SceneObject* object = nullptr;
        const Canvas* canvas = nullptr;
        glm::vec2 min{0.f}, max{0.f};  // window pixels
    };
    void drawTree(ImDrawList* dl, SceneObject& obj, const Canvas& canvas, glm::vec2 window, const UiOverlay& overlay,
                  std::span<const UiPointer> pointers);
    PointerRouter::Hit hitAt(glm::vec2 window) const;
    void drawImage(ImDrawList* dl, const Image& image, glm::vec2 min, glm::vec2 max, float scale);
    void drawSlider(ImDrawList* dl, const Slider& slider, glm::vec2 min, glm::vec2 max);
    void drawOverlays(ImDrawList* dl, World& world, glm::vec2 window, const UiOverlay& overlay);
    void drawMarker(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale);
    void drawDamageMarks(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale);
    void drawMessage(ImDrawList* dl, glm::vec2 window, const UiOverlay& overlay, float scale);
    void drawSpinner(ImDrawList* dl, glm::vec2 window);

    ImFont* font_ = nullptr;
    bool pointerOnUi_ = false;
    std::vector<Element> elements_;  // this frame's
    PointerRouter router_;
};

}  // namespace engine
