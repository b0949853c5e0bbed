#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

bool Button::canPress() const { return interactable && isActiveAndEnabled(); }

bool Button::press() {
    if (!canPress()) return false;
    // A binding may load a scene or hide this button; take a copy first.
    const auto bindings = onClick;
    for (const auto& b : bindings) b.invoke();
    return true;
}

namespace {
const Registration<Button> reg("Button", [](auto& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick).op("press", &Button::press);
});
}

}  // namespace engine
