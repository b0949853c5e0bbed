/*
 * Looks up the component that the kind number selects and overwrites its color, alpha included.
 */
#include "game/effects/GraphicTint.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace game {

bool tintGraphic(engine::SceneObject& obj, int kind, glm::vec4 color) {
    // The kind is a plain int, so a number outside the enum can arrive here and ends in the
    // default case.
    switch (kind) {
        case 0:
            // The comma operator assigns the colour first and then yields true as the return
            // value.
            if (auto* i = obj.getComponent<engine::Image>()) return i->color = color, true;
            return false;
        case 1:
            if (auto* t = obj.getComponent<engine::Text>()) return t->color = color, true;
            return false;
        case 2:
            if (auto* s = obj.getComponent<engine::SpriteRenderer>()) return s->color = color, true;
            return false;
        default: return false;
    }
}

}  // namespace game
