#pragma once
// Takes the busy indicator down once the scene it was waiting for has loaded: the game starts the
// indicator before a load and leaves stopping it to the platform.

#include <cstdint>

#include "engine/core/World.h"

namespace engine {

class BusyIndicatorSystem : public WorldSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Platform;
    static constexpr double kLingerSeconds = 0.5;  // real seconds the spinner stays after a load

    void afterFrame(World& world) override;

private:
    uint64_t seenLoads_ = 0;
    bool seenAny_ = false;
    double stopAt_ = -1.0;
};

}  // namespace engine
