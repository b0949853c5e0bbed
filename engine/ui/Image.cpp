/*
 * Registers the picture component as "Image" and binds each of its data fields to a name, through
 * a constant built at start-up.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<Image> reg("Image", [](auto& t) {
    t.field("sprite", &Image::sprite)
        .field("icon", &Image::icon)
        .field("color", &Image::color)
        .field("filled", &Image::filled)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin);
});
}
}  // namespace engine
