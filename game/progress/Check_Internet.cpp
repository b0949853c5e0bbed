/*
 * Asks for reachability once a frame and sets both time scale and panel from that answer, so no
 * earlier state is remembered and play resumes on the first online frame.
 */
#include "game/progress/Check_Internet.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"

namespace game {

void Check_Internet::onFrame() {
    const bool online = engine::Platform::internetReachable();
    engine::Time::setTimeScale(online ? 1.f : 0.f);
    if (auto* panel = Internet_Check.get()) panel->setActive(!online);
}

namespace {
const engine::Registration<Check_Internet> reg("Check_Internet", [](auto& t) {
    t.field("Internet_Check", &Check_Internet::Internet_Check);
});
}

}  // namespace game
