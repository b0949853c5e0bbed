/*
 * Moves buttons to their saved places, saves new ones during a drag and undoes both on a reset.
 * Apply and drag first record the button's scene position, since a reset can only restore what was
 * seen before the first move. A drag goes from the pointer through the canvas bounds and the
 * layout space, if there is one, to the object and then to the store, where apply() picks it up.
 */
#include "game/controls/ControlPlacement.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/ControlLayoutSpace.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
using engine::Prefs;

const engine::Canvas* canvasAbove(const engine::SceneObject& o) {
    // Starts at the object itself, so a canvas on `o` counts too.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (const auto* c = p->getComponent<engine::Canvas>()) return c;
    return nullptr;
}

// The canvas is drawn whole at every window size (one uniform scale, centred), so a button kept
// inside it stays wholly on the screen.
glm::vec3 keptOnCanvas(const engine::SceneObject& o, glm::vec3 p) {
    const auto* canvas = canvasAbove(o);
    const auto* rect = o.getComponent<engine::RectTransform>();
    if (!canvas || !rect) return p;
    const glm::vec2 size = rect->sizeDelta * glm::vec2(o.lossyScale());
    const glm::vec2 ref = canvas->referenceResolution;
    // The range for the pivot point, not for a corner: a button 100 wide with pivot 0.5 on a
    // canvas 1920 wide may sit from 50 to 1870.
    const glm::vec2 lo = rect->pivot * size, hi = ref - (glm::vec2(1.f) - rect->pivot) * size;
    // A button larger than the canvas makes lo exceed hi, which std::clamp does not allow, so it
    // is centred on that axis.
    p.x = lo.x <= hi.x ? std::clamp(p.x, lo.x, hi.x) : ref.x * 0.5f;
    p.y = lo.y <= hi.y ? std::clamp(p.y, lo.y, hi.y) : ref.y * 0.5f;
    return p;
}
}  // namespace

std::string ControlPlacement::flagKey(const ControlKeys& c) {
    return std::string(keys::CustomizedPrefix) + std::to_string(c.flag);
}

// "Fire" with axis 'X' gives "FireX".
std::string ControlPlacement::positionKey(const ControlKeys& c, char axis) { return std::string(c.stem) + axis; }

bool ControlPlacement::customized(const ControlKeys& c) { return Prefs::getString(flagKey(c), "") == "true"; }

// Records once; a later call would take a customized place for the scene's. With no button yet,
// the next call tries again.
void ControlPlacement::rememberScenePosition() {
    if (sceneKnown_) return;
    if (auto* b = button.get()) {
        scenePosition_ = b->position();
        sceneKnown_ = true;
    }
}

void ControlPlacement::restoreScenePosition() {
    if (auto* b = button.get(); b && sceneKnown_) b->setPosition(scenePosition_);
}

void ControlPlacement::apply(const ControlKeys& c, bool logFlag) {
    rememberScenePosition();
    ButtonPosition = {0.f, 0.f, 0.f};
    const std::string flag = Prefs::getString(flagKey(c), "");
    // Without the flag the button is left where it stands, which is why a reset has to move it
    // back itself.
    if (flag != "true") return;
    // Once a frame per customized button: the debug capture, not the terminal.
    if (logFlag) engine::Log::debug(flag);
    ButtonPosition = {Prefs::getFloat(positionKey(c, 'X'), 0.f), Prefs::getFloat(positionKey(c, 'Y'), 0.f),
                      Prefs::getFloat(positionKey(c, 'Z'), 0.f)};
    if (auto* b = button.get()) b->setPosition({ButtonPosition[0], ButtonPosition[1], ButtonPosition[2]});
}

void ControlPlacement::beginDrag() { dragStart_ = object().position(); }

void ControlPlacement::dragTo(const ControlKeys& c) {
    rememberScenePosition();
    const glm::vec2 pointer = engine::Input::pointerPosition();
    glm::vec3 to = keptOnCanvas(object(), glm::vec3(pointer, 0.f));
    const auto* canvas = canvasAbove(object());
    if (const auto* space = ControlLayoutSpace::above(object()); space && canvas) {
        const auto free = space->freePlace(object(), glm::vec2(to), canvas->referenceResolution);
        // With no free place the drag's start is used, or the present position if no Begin came
        // first.
        to = free ? glm::vec3(*free, 0.f) : dragStart_.value_or(object().position());
    }
    object().setPosition(to);
    Prefs::setString(flagKey(c), "true");
    auto* b = button.get();
    // The saved place is that of `button`, the object apply() moves; the dragged object stands in
    // when the handle is empty.
    const glm::vec3 p = b ? b->position() : object().position();
    ButtonPosition = {p.x, p.y, p.z};
    Prefs::setFloat(positionKey(c, 'X'), p.x);
    Prefs::setFloat(positionKey(c, 'Y'), p.y);
    Prefs::setFloat(positionKey(c, 'Z'), p.z);
}

// The keys must go as well as the positions: with a flag left behind, the next apply() would move
// its button away again.
void ControlPlacement::resetLayout(engine::World& world) {
    for (const auto& c : kControls) {
        Prefs::deleteKey(flagKey(c));
        for (char axis : {'X', 'Y', 'Z'}) Prefs::deleteKey(positionKey(c, axis));
    }
    for (auto* placement : world.findObjectsOfType<ControlPlacement>(true)) placement->restoreScenePosition();
    Prefs::flush();
    engine::Log::info("control layout reset");
}

}  // namespace game
