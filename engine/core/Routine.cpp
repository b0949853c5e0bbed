/*
 * Builds the wake conditions that co_await moves into a routine's promise; timed waits hold an
 * absolute deadline, fixed when the wait function is called.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

detail::WakeAwaiter wait(double seconds) {
    WakeCondition c;
    c.kind = WakeCondition::Kind::Scaled;
    c.at = Time::time() + seconds;
    return {std::move(c)};
}

detail::WakeAwaiter waitReal(double seconds) {
    WakeCondition c;
    c.kind = WakeCondition::Kind::Real;
    c.at = Time::realtime() + seconds;
    return {std::move(c)};
}

detail::WakeAwaiter waitUntil(std::function<bool()> predicate) {
    WakeCondition c;
    c.kind = WakeCondition::Kind::Until;
    // Remembers the current frame, so the predicate is first tested in a later one even if it
    // holds already.
    c.afterFrame = Time::frameCount();
    c.until = std::move(predicate);
    return {std::move(c)};
}

detail::WakeAwaiter nextFrame() {
    WakeCondition c;
    c.kind = WakeCondition::Kind::NextFrame;
    c.afterFrame = Time::frameCount();
    return {std::move(c)};
}

}  // namespace engine
