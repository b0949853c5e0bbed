/*
 * Steps the stored quality name round its cycle and writes it on the label; nothing is cached
 * here, so both the step and the label read the store again through choice().
 */
#include "game/progress/GraphicsSetting.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/PrefKeys.h"

namespace game {

using engine::GraphicsQuality;

// An unusable stored word reads as Auto, so the next press from it stores the name of Low.
GraphicsQuality GraphicsSetting::choice() {
    return engine::parseGraphicsQuality(engine::Prefs::getString(keys::Graphics, "auto"))
        .value_or(GraphicsQuality::Auto);
}

GraphicsQuality GraphicsSetting::next(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Auto: return GraphicsQuality::Low;
        case GraphicsQuality::Low: return GraphicsQuality::Medium;
        case GraphicsQuality::Medium: return GraphicsQuality::High;
        case GraphicsQuality::High: return GraphicsQuality::Auto;
    }
    // Reached only by a value that is none of the enumerators; the cycle then starts again at
    // Auto.
    return GraphicsQuality::Auto;
}

void GraphicsSetting::onEnable() {
    // A label set from outside is kept; the object's own Text is only the fallback.
    if (!label) label = getComponent<engine::Text>();
    refresh();
}

void GraphicsSetting::Cycle() {
    engine::Prefs::setString(keys::Graphics, engine::graphicsQualityName(next(choice())));
    refresh();
}

void GraphicsSetting::refresh() {
    if (auto* t = label.get()) t->text = std::string("Graphics: ") + engine::graphicsQualityName(choice());
}

namespace {
const engine::Registration<GraphicsSetting> reg("GraphicsSetting", [](auto& t) {
    t.field("label", &GraphicsSetting::label).op("Cycle", &GraphicsSetting::Cycle);
});
}  // namespace

}  // namespace game
