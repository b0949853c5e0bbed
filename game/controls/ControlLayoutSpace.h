#pragma once
// Where a dragged on-screen control may go in the layout editor: never over another control or
// over what the HUD shows (its texts, plates and buttons) or the editor's own title and Save.
// It sits on the object that holds the editors (their parent); every editor under it is kept
// clear of the others, and of each object listed in `keepClear` with all it holds. A control
// dragged onto taken space slides to the nearest free place; with none free it stays where it
// was before the drag.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class ControlLayoutSpace : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> keepClear;  // the HUD, the editor's title and Save
    float gap = 6.f;  // canvas pixels kept between a control and what it must not cover

    // The free place nearest to `wanted` (the button's position, on its canvas) for `button`, or
    // nothing when the whole canvas is taken. `canvasSize` bounds the search.
    std::optional<glm::vec2> freePlace(const engine::SceneObject& button, glm::vec2 wanted, glm::vec2 canvasSize) const;

    // The space above `o` that holds the layout rules, if any.
    static const ControlLayoutSpace* above(const engine::SceneObject& o);
};

}  // namespace game
