/*
 * Keeps one animation state machine per component and forwards its clip events to the object's
 * components as messages. Parameter, query and playback calls go through run(), which makes sure
 * state_ is built and missing_ is settled; that flag turns the setters into no-ops and the
 * parameter getters into false or 0. The link to the system is made in onCreate and cut in
 * onDestroy or the destructor. On each step advance() hands the elapsed time to the state, which
 * calls back with event names.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The event's own name string in the controller, found by address: sendMessage takes a
// std::string and building one per event would allocate for names past the small-string size.
const std::string* eventName(const AnimatorController& c, int state, std::string_view call) {
    const auto& states = c.states();
    // The current state is tried first as the likely owner. An index outside the list skips this
    // step, and an event that belongs to another state is still found by the full scan below.
    if (state >= 0 && state < static_cast<int>(states.size()))
        for (const auto& e : states[static_cast<size_t>(state)].events)
            if (e.call.data() == call.data()) return &e.call;
    for (const auto& s : states)
        for (const auto& e : s.events)
            if (e.call.data() == call.data()) return &e.call;
    return nullptr;
}

}  // namespace

Animator::Animator() = default;

Animator::~Animator() {
    // After onDestroy system_ is null, so the component is removed once; this covers an animator
    // destroyed while still listed.
    if (system_) system_->remove(this);
}

void Animator::onCreate() {
    // A second onCreate must not add the same animator to the system twice.
    if (!system_) {
        system_ = &world().system<AnimatorSystem>();
        system_->add(this);
    }
    run();
}

void Animator::onDestroy() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

void Animator::load() const {
    loaded_ = true;
    missing_ = false;
    std::shared_ptr<const AnimatorController> c;
    std::string problem;
    // A parameter can be set before onCreate has linked the system; the library is then reached
    // through the world.
    AnimatorLibrary& library = system_ ? system_->library() : world().system<AnimatorSystem>().library();
    c = library.load(controller, problem);
    if (!c) {
        missing_ = true;
        Log::error(fmt::format("animator on \"{}\": {}; the animator stays still", object().path(), problem));
    }
    // Filled on failure too: run() dereferences state_ without a check, and missing_ alone tells
    // an inert animator from a working one.
    state_.emplace(std::move(c));
}

AnimatorState& Animator::run() const {
    if (!loaded_) load();
    return *state_;
}

const AnimatorState& Animator::state() const { return run(); }

void Animator::setController(std::string name) {
    controller = std::move(name);
    // Loads at once, even when the name is unchanged, so the existing state is replaced.
    load();
}

bool Animator::hasController() const {
    run();
    return !missing_;
}

// An inert animator (its controller is missing, already reported) takes every call silently.
void Animator::setBool(std::string_view name, bool value) {
    // run() has to come before the test of missing_, since the first load is what sets it; the
    // getters below keep the same order.
    if (auto& s = run(); !missing_) s.setBool(name, value);
}
bool Animator::getBool(std::string_view name) const {
    auto& s = run();
    return !missing_ && s.getBool(name);
}
void Animator::setTrigger(std::string_view name) {
    if (auto& s = run(); !missing_) s.setTrigger(name);
}
void Animator::resetTrigger(std::string_view name) {
    if (auto& s = run(); !missing_) s.resetTrigger(name);
}
void Animator::setFloat(std::string_view name, float value) {
    if (auto& s = run(); !missing_) s.setFloat(name, value);
}
void Animator::setInt(std::string_view name, std::int32_t value) {
    if (auto& s = run(); !missing_) s.setInt(name, value);
}
float Animator::getFloat(std::string_view name) const {
    auto& s = run();
    return missing_ ? 0.0f : s.getFloat(name);
}
std::int32_t Animator::getInt(std::string_view name) const {
    auto& s = run();
    return missing_ ? 0 : s.getInt(name);
}

int Animator::paramIndex(std::string_view name) const { return run().controller().paramIndex(name); }
void Animator::setBool(int param, bool value) {
    if (auto& s = run(); !missing_) s.setBool(param, value);
}
bool Animator::getBool(int param) const {
    auto& s = run();
    return !missing_ && s.getBool(param);
}
void Animator::setTrigger(int param) {
    if (auto& s = run(); !missing_) s.setTrigger(param);
}
void Animator::resetTrigger(int param) {
    if (auto& s = run(); !missing_) s.resetTrigger(param);
}
void Animator::setFloat(int param, float value) {
    if (auto& s = run(); !missing_) s.setFloat(param, value);
}
void Animator::setInt(int param, std::int32_t value) {
    if (auto& s = run(); !missing_) s.setInt(param, value);
}

std::string_view Animator::stateName() const { return run().stateName(); }
bool Animator::isInState(std::string_view name) const { return run().isInState(name); }
float Animator::normalizedTime() const { return run().normalizedTime(); }
float Animator::clipFraction() const { return run().clipFraction(); }
std::uint32_t Animator::stateChanges() const { return run().stateChanges(); }

bool Animator::play(std::string_view state) {
    auto& s = run();
    return !missing_ && s.play(state);
}

void Animator::advance(float dt) {
    AnimatorState& s = run();
    if (missing_) return;
    s.update(dt, [this, &s](std::string_view call) {
        if (const std::string* name = eventName(s.controller(), s.stateIndex(), call)) {
            sendMessage(object(), *name);
        } else {
            sendMessage(object(), std::string(call));
        }
    });
}

namespace {
const Registration<Animator> reg("Animator", [](auto& t) { t.field("controller", &Animator::controller); });
}

}  // namespace engine
