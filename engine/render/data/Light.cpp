/*
 * Finds the light that applies to a world and registers the component's fields by name, which is
 * how the inspector comes to list them.
 */
#include "engine/render/data/Light.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// With several usable lights, the order of the world's search decides. The result is null when
// there is none, so callers must check.
Light* Light::current(const World& world) {
    for (Light* l : world.findObjectsOfType<Light>(false))
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

namespace {
const Registration<Light> reg("Light", [](auto& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("zenith", &Light::zenith)
        .field("horizon", &Light::horizon)
        .field("haze", &Light::haze)
        .field("sunColor", &Light::sunColor)
        .field("skyLight", &Light::skyLight)
        .field("glow", &Light::glow);
});
}

}  // namespace engine
