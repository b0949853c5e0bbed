/*
 * Registers the string, font size, colour and alignment of a UI text as named fields.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<Text> reg("Text", [](auto& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
});
}
}  // namespace engine
