#pragma once
// Carries out queued advert requests and advances the adverts on the main thread, every frame.
// After the frame it waits for an SDK initialisation report in flight, so that the report never
// overlaps the end-of-frame destruction of the objects it may touch.

#include "engine/core/World.h"

namespace services {

class AdsPump : public engine::WorldSystem {
public:
    void beforeFrame(engine::World&) override;
    void afterFrame(engine::World&) override;
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Services;
};

}  // namespace services
