/*
 * Registers the flat picture component and binds its three fields to their names at start-up.
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<SpriteRenderer> reg("SpriteRenderer", [](auto& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("icon", &SpriteRenderer::icon)
        .field("color", &SpriteRenderer::color);
});
}
}  // namespace engine
