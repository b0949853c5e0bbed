/*
 * Registers the component during static initialisation, so its three fields can be set by name.
 */
#include "engine/render/data/ModelRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
const Registration<ModelRenderer> reg("ModelRenderer", [](auto& t) {
    t.field("model", &ModelRenderer::model).field("color", &ModelRenderer::color).field("scale", &ModelRenderer::scale);
});
}
}  // namespace engine
