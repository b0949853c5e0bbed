#include "game/progress/InvertLookSetting.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerSettings.h"

namespace game {

void InvertLookSetting::Toggle() {
    PlayerSettings::setInvertLook(!PlayerSettings::invertLook());
    refresh();
}

void InvertLookSetting::refresh() {
    // A press can come before the first frame of a panel just shown.
    if (!label) label = getComponent<engine::Text>();
    if (auto* t = label.get()) t->text = PlayerSettings::invertLook() ? "Invert look: on" : "Invert look: off";
}

namespace {
const engine::Registration<InvertLookSetting> reg("InvertLookSetting", [](auto& t) {
    t.field("label", &InvertLookSetting::label).op("Toggle", &InvertLookSetting::Toggle);
});
}  // namespace

}  // namespace game
