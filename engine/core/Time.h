#pragma once
// Frame time as components see it. The world advances it once per frame.

#include <cstdint>

namespace engine {

class Time {
public:
    static float delta() { return delta_; }  // scaled seconds of this frame
    static float unscaledDelta() { return unscaledDelta_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    static uint64_t frameCount() { return frameCount_; }
    static double time() { return time_; }          // scaled seconds since start
    static double realtime() { return realtime_; }  // unscaled seconds since start

    static void advance(double unscaledSeconds);  // one frame
    static void reset();

private:
    static inline float delta_ = 0.f;
    static inline float unscaledDelta_ = 0.f;
    static inline float timeScale_ = 1.f;
    static inline uint64_t frameCount_ = 0;
    static inline double time_ = 0.0;
    static inline double realtime_ = 0.0;
};

}  // namespace engine
