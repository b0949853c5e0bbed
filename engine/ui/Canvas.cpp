/*
 * Registers the canvas's reference resolution and sort order under the type name "Canvas".
 */
#include "engine/ui/Canvas.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<Canvas> reg("Canvas", [](auto& t) {
    t.field("referenceResolution", &Canvas::referenceResolution).field("sortOrder", &Canvas::sortOrder);
});
}
}  // namespace engine
