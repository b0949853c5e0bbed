/*
 * Gathers frame times until a period is full, then compares their mean with the target to move the
 * scale by a step or leave it. The time sums restart with each decision, while the calm count
 * carries over from one period to the next.
 */
#include "engine/render/data/DynamicResolution.h"

#include <algorithm>

namespace engine {

DynamicResolution::DynamicResolution(float start, DynamicResolutionDef def)
    : def_(def), scale_(std::clamp(start, def.minScale, def.maxScale)) {}

void DynamicResolution::reset(float scale) {
    scale_ = std::clamp(scale, def_.minScale, def_.maxScale);
    elapsed_ = busy_ = 0.0;
    frames_ = calm_ = 0;
}

float DynamicResolution::frame(double busySeconds, double targetSeconds) {
    if (targetSeconds <= 0.0) return scale_;
    busySeconds = std::max(busySeconds, 0.0);
    // A frame counts for at least its slot, so the period is a second of frames even uncapped.
    elapsed_ += std::max(busySeconds, targetSeconds);
    busy_ += busySeconds;
    ++frames_;
    if (elapsed_ < def_.period) return scale_;
    const double mean = busy_ / frames_;
    elapsed_ = busy_ = 0.0;
    frames_ = 0;
    // With the default limits and a 16 ms target, a mean above 16.8 ms steps down at once, one
    // below 10.4 ms counts as calm, and one between them clears the calm count.
    if (mean > targetSeconds * def_.downAbove) {
        calm_ = 0;
        scale_ = std::max(def_.minScale, scale_ - def_.step);
    } else if (mean < targetSeconds * def_.upBelow) {
        if (++calm_ >= def_.calmPeriods) {
            calm_ = 0;
            scale_ = std::min(def_.maxScale, scale_ + def_.step);
        }
    } else {
        calm_ = 0;
    }
    return scale_;
}

}  // namespace engine
