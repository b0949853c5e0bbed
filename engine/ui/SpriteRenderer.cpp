/*
 * Registers the flat picture's sprite name and tint under the type name "SpriteRenderer".
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<SpriteRenderer> reg("SpriteRenderer", [](auto& t) {
    t.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
});
}
}  // namespace engine
