#include "engine/platform/BusyIndicatorSystem.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace engine {

void BusyIndicatorSystem::afterFrame(World& world) {
    if (!seenAny_) {
        // A spinner started in the first scene (a splash) waits for the next load.
        seenLoads_ = world.loadCount();
        seenAny_ = true;
    } else if (world.loadCount() != seenLoads_) {
        seenLoads_ = world.loadCount();
        stopAt_ = Time::realtime() + kLingerSeconds;
    }
    if (stopAt_ >= 0.0 && Time::realtime() >= stopAt_) {
        Platform::stopBusyIndicator();
        stopAt_ = -1.0;
    }
}

}  // namespace engine
