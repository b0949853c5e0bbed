#pragma once
// Motion that is only there to look alive (a turning display, a pulsing button, a flipping coin).
// A component that moves its object this way says so, and the window may show that motion at a
// lower frame rate than the rest: an idle menu then costs little. Its object's place, size and turn
// (and those of everything below it) are then the motion's, not news to redraw for.

namespace engine {

class SceneObject;

class DecorativeMotion {
public:
    virtual ~DecorativeMotion() = default;
    // The object it moves now, or null when it moves nothing (a motion with nowhere to go).
    virtual const SceneObject* decorativelyMoved() const = 0;
};

}  // namespace engine
