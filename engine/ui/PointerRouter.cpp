/*
 * Turns each frame's pointer states into drags and clicks on UI objects. route first ends the
 * presses whose pointer is gone, then opens a press for each pointer that went down and follows it
 * until release. Presses stay in presses_ between frames and keep handles to their objects, looked
 * up again at each use. Drags and clicks are noted through InputTap before they are delivered.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/InputTap.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Disabled components are passed over. A Button that is not interactable still counts, so it takes
// the press instead of a parent, and its press() then refuses.
bool takesPresses(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (c->handlesDrags() || dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// A drag on a UI object, noted for a recording; what its handlers do in turn is theirs.
void sendDrag(World& world, SceneObject* target, const PointerEvent& event) {
    if (target && InputTap::noting()) {
        TapEvent e;
        e.kind = TapEvent::Kind::Drag;
        e.phase = static_cast<uint8_t>(event.phase);
        e.path = InputTap::pathOf(*target, world);
        e.a = event.position;
        e.b = event.delta;
        InputTap::note(e);
    }
    // Made after the note and alive until the function returns, so it spans what the handlers do
    // but not the note itself.
    InputTap::Mute handled;
    world.sendDrag(target, event);
}

void pressButton(World& world, Button& button) {
    if (InputTap::noting()) {
        TapEvent e;
        e.kind = TapEvent::Kind::Click;
        // The path is read before the press, whose bindings may load a scene or hide the button.
        e.path = InputTap::pathOf(button.object(), world);
        InputTap::note(e);
    }
    InputTap::Mute handled;
    button.press();
}

}  // namespace

SceneObject* PointerRouter::takerOf(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        // Tested before the canvas check, so the canvas object itself can still take a press.
        if (takesPresses(*o)) return o;
        if (o->getComponent<Canvas>()) break;  // a canvas's element never passes a press beyond it
    }
    return nullptr;
}

void PointerRouter::begin(World& world, const UiPointer& p, const Def& def) {
    Press press;
    press.id = p.id;
    const Hit hit = def.hitAt ? def.hitAt(p.position) : Hit{};
    // The GUI comes before the canvases, and its press gets no target. A canvas element without a
    // taker also counts as UI; when neither is hit, onUi stays false and onWorld reports the
    // pointer.
    if (def.guiHas && def.guiHas(p)) {
        press.onUi = true;
    } else if (hit.object && hit.canvas) {
        press.onUi = true;
        press.canvas = &hit.canvas->object();
        if (SceneObject* target = takerOf(hit.object)) {
            press.target = target;
            press.last = def.toCanvas(*hit.canvas, p.position);
            Input::setPointerPosition(press.last);
            sendDrag(world, target, PointerEvent{PointerEvent::Phase::Begin, press.last, glm::vec2(0.f)});
        }
    }
    // Added after Begin was sent, so handlers of Begin do not yet find this press through onUi or
    // onWorld.
    presses_.push_back(press);
}

void PointerRouter::follow(World& world, Press& press, const UiPointer& p, const Def& def) {
    SceneObject* target = press.target.get();
    SceneObject* canvasObject = press.canvas.get();
    const Canvas* canvas = canvasObject ? canvasObject->getComponent<Canvas>() : nullptr;
    // Without a target or canvas no event goes out, not even End on release. The press itself
    // stays until route erases it, and still answers onUi.
    if (!target || !canvas) return;
    const glm::vec2 at = def.toCanvas(*canvas, p.position);
    if (p.down) {
        Input::setPointerPosition(at);
        // A pointer held still sends no Move. From (100, 50) to (104, 50) the delta is (4, 0).
        if (at != press.last) sendDrag(world, target, PointerEvent{PointerEvent::Phase::Move, at, at - press.last});
        press.last = at;
        return;
    }
    // Released: a click when it ends over what it started on.
    const Hit hit = def.hitAt ? def.hitAt(p.position) : Hit{};
    // Takers are compared rather than hits, so a release over another child of the same button is
    // still a click. Over nothing the taker is null and never equals the target.
    const bool over = !(def.guiHas && def.guiHas(p)) && takerOf(hit.object) == target;
    end(world, press, at, over);
}

void PointerRouter::end(World& world, Press& press, glm::vec2 at, bool click) {
    SceneObject* target = press.target.get();
    // Cleared before the handlers run, so ending the same press again does nothing.
    press.target = nullptr;
    if (!target) return;
    Input::setPointerPosition(at);
    // End goes out before the click. For a lost pointer `at` equals the last point, so the delta
    // is zero.
    sendDrag(world, target, PointerEvent{PointerEvent::Phase::End, at, at - press.last});
    if (click)
        if (auto* b = target->getComponent<Button>()) pressButton(world, *b);
}

void PointerRouter::route(World& world, std::span<const UiPointer> pointers, const Def& def) {
    // Presses whose pointer is gone let go where they were, without a click.
    for (Press& press : presses_) {
        const bool there = std::any_of(pointers.begin(), pointers.end(),
                                       [&](const UiPointer& p) { return p.id == press.id; });
        if (!there) end(world, press, press.last, false);
    }
    std::erase_if(presses_, [&](const Press& press) {
        return std::none_of(pointers.begin(), pointers.end(), [&](const UiPointer& p) { return p.id == press.id; });
    });
    for (const UiPointer& p : pointers) {
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& q) { return q.id == p.id; });
        if (p.pressed) {
            // A new press (a press still held from before that went down again was missed: let it go).
            if (it != presses_.end()) {
                end(world, *it, it->last, false);
                presses_.erase(it);
            }
            begin(world, p, def);
            // begin appends to the vector and may move its storage, so the iterator is taken
            // afresh.
            it = presses_.end() - 1;
        }
        // A held pointer that was not seen going down has no press here.
        if (it == presses_.end()) continue;
        // Runs in the frame of the press too, so a quick tap, pressed but already up, gets Begin,
        // End and its click in one call.
        follow(world, *it, p, def);
        if (!p.down) presses_.erase(it);
    }
}

bool PointerRouter::onUi(std::int64_t id) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id && p.onUi; });
}

bool PointerRouter::onWorld(std::int64_t id) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id && !p.onUi; });
}

bool PointerRouter::anyOnUi() const {
    return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.onUi; });
}

}  // namespace engine
