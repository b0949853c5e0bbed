#include "fpskit/DesktopOnly.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "fpskit/TouchControls.h"

namespace fpskit {

void DesktopOnly::onFrame() {
    // As the window decides for the touch controls, so that the two never disagree.
    const bool desktop = !TouchControls::visible(TouchControls::mode(), TouchControls::touchSeen(), false);
    for (const auto& h : objects)
        if (auto* o = h.get(); o && o->activeSelf() != desktop) o->setActive(desktop);
}

namespace {
const engine::Registration<DesktopOnly> reg("DesktopOnly", [](auto& t) { t.field("objects", &DesktopOnly::objects); });
}

}  // namespace fpskit
