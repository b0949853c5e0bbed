/*
 * Passes a component's calls on to the world its object lives in: its handle, its enabled state
 * and its routines. That world is reached through object_, so the stop and query calls need an
 * attached component, while startRoutine() and setEnabled() check for one first.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    if (object_) object_->world().session().handles().remove(handle_);
}

World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const {
    static const std::string unregistered = "(unregistered)";
    return type_ ? type_->name : unregistered;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) object_->world().componentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Component::startRoutine(Routine routine, std::string name) {
    // An inactive object runs no routines.
    if (!object_ || !object_->activeInHierarchy()) return false;
    return world().routines().start(this, std::move(routine), std::move(name));
}

void Component::stopRoutine(const std::string& name) { world().routines().stop(this, name); }
void Component::stopAllRoutines() { world().routines().stopAll(this); }
bool Component::isRoutineRunning(const std::string& name) const { return world().routines().isRunning(this, name); }

namespace {
// Both parameters are taken by value: the coroutine keeps them in its own frame, as the caller's
// are gone when the wait ends.
Routine delayedCall(double seconds, std::function<void()> fn) {
    co_await wait(seconds);
    fn();
}
}  // namespace

void Component::invoke(double seconds, std::function<void()> fn, std::string name) {
    // The result is dropped: on an inactive object nothing is started and `fn` is never called.
    startRoutine(delayedCall(seconds, std::move(fn)), std::move(name));
}

}  // namespace engine
