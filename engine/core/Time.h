#pragma once
// Frame time as components see it, the session's own. The world advances it once per frame.

#include <cstdint>

#include "engine/core/Session.h"

namespace engine {

class Time {
public:
    static float delta() { return state().delta; }  // scaled seconds of this frame
    static float unscaledDelta() { return state().unscaledDelta; }
    static float timeScale() { return state().timeScale; }
    static void setTimeScale(float scale) { state().timeScale = scale < 0.f ? 0.f : scale; }
    static uint64_t frameCount() { return state().frameCount; }
    static double time() { return state().time; }          // scaled seconds since start
    static double realtime() { return state().realtime; }  // unscaled seconds since start

    static void advance(double unscaledSeconds);  // one frame

private:
    struct State {
        float delta = 0.f;
        float unscaledDelta = 0.f;
        float timeScale = 1.f;
        uint64_t frameCount = 0;
        double time = 0.0;
        double realtime = 0.0;
    };
    static State& state() { return Session::current().slot<State>(); }
};

}  // namespace engine
