/*
 * Steps the stored touch-controls choice on each press and rewrites the label from the store.
 */
#include "fpskit/TouchControlsSetting.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "fpskit/TouchControls.h"

namespace fpskit {

void TouchControlsSetting::onStart() {
    if (!label) label = getComponent<engine::Text>();
    refresh();
}

void TouchControlsSetting::Cycle() {
    // The current mode is read from the store, not kept here, so unreadable text counts as auto
    // and the first press then stores always.
    TouchControls::setMode(TouchControls::next(TouchControls::mode()));
    refresh();
}

void TouchControlsSetting::refresh() {
    if (auto* t = label.get()) t->text = std::string("Touch controls: ") + TouchControls::name(TouchControls::mode());
}

namespace {
const engine::Registration<TouchControlsSetting> reg("TouchControlsSetting", [](auto& t) {
    t.field("label", &TouchControlsSetting::label).op("Cycle", &TouchControlsSetting::Cycle);
});
}

}  // namespace fpskit
