#pragma once
// Raises finished remote-configuration fetches on the main thread, at the start of every frame.

#include "engine/core/World.h"

namespace services {

class RemoteConfigPump : public engine::WorldSystem {
public:
    void beforeFrame(engine::World&) override;
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Arrivals;
};

}  // namespace services
