#pragma once
// A debug panel in the window: the scene's tree of objects and, for the object picked in it, its
// place and each component with the fields the registry knows, read only (InspectedObject). Shown
// and hidden by a key (F12 in the game's window).

#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class World;

class SceneInspector {
public:
    void toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    // Draws the panel while it is shown; between RenderWindow::beginFrame and drawGui.
    void draw(World& world);

private:
    void drawNode(SceneObject& object);
    void drawPicked(const SceneObject& object);

    bool shown_ = false;
    Handle<SceneObject> picked_;
};

}  // namespace engine
