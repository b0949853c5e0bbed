/*
 * Maps progress to eased progress with closed formulas and keeps no state. evaluate() settles both
 * ends and input outside the range itself, then passes the rest to eval(), which picks the formula
 * in double precision. The in-out curves run an in curve at half size up to 0.5 and its mirror
 * image after that, so the halves meet at 0.5.
 */
#include "services/tween/Easing.h"

#include <cmath>

namespace services::tween {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
// Each half of the in-out curve is scaled by 0.5, which would halve its overshoot; the larger
// constant brings it back to about 0.1, as in InBack.
constexpr double kBackInOut = kBack * 1.525;

double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The polynomial family: in = t^p, out = 1 - (1 - t)^p, in-out joins the two halves.
double in(double t, int p) { return std::pow(t, p); }
double out(double t, int p) { return 1.0 - std::pow(1.0 - t, p); }
// With p = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
double inOut(double t, int p) {
    return t < 0.5 ? std::pow(2.0, p - 1) * std::pow(t, p) : 1.0 - std::pow(-2.0 * t + 2.0, p) / 2.0;
}

// evaluate() passes only values strictly between 0 and 1. The circular curves rely on that range,
// as their square roots would turn negative inside beyond it.
double eval(Ease e, double t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return in(t, 2);
        case Ease::OutQuad: return out(t, 2);
        case Ease::InOutQuad: return inOut(t, 2);
        case Ease::InCubic: return in(t, 3);
        case Ease::OutCubic: return out(t, 3);
        case Ease::InOutCubic: return inOut(t, 3);
        case Ease::InQuart: return in(t, 4);
        case Ease::OutQuart: return out(t, 4);
        case Ease::InOutQuart: return inOut(t, 4);
        case Ease::InQuint: return in(t, 5);
        case Ease::OutQuint: return out(t, 5);
        case Ease::InOutQuint: return inOut(t, 5);
        case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine: return std::sin(t * kPi / 2.0);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
        // The power alone would give 2^-10, about 0.001, at 0, so that end has its own case.
        case Ease::InExpo: return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case Ease::OutExpo: return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            if (t == 0.0 || t == 1.0) return t;
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
        // Dips below 0 at first: t = 0.5 gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: return (kBack + 1.0) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1.0 + (kBack + 1.0) * std::pow(t - 1.0, 3) + kBack * std::pow(t - 1.0, 2);
        case Ease::InOutBack:
            return t < 0.5
                       ? (std::pow(2.0 * t, 2) * ((kBackInOut + 1.0) * 2.0 * t - kBackInOut)) / 2.0
                       : (std::pow(2.0 * t - 2.0, 2) * ((kBackInOut + 1.0) * (2.0 * t - 2.0) + kBackInOut) + 2.0) / 2.0;
        case Ease::InElastic: {
            if (t == 0.0 || t == 1.0) return t;
            constexpr double c = 2.0 * kPi / 3.0;
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * c);
        }
        case Ease::OutElastic: {
            if (t == 0.0 || t == 1.0) return t;
            // One swing takes 0.3 of the progress, and the 0.75 shifts the sine by a quarter turn
            // so that the curve starts at 0.
            constexpr double c = 2.0 * kPi / 3.0;
            return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * c) + 1.0;
        }
        case Ease::InOutElastic: {
            if (t == 0.0 || t == 1.0) return t;
            constexpr double c = 2.0 * kPi / 4.5;
            // At t = 0.5 the sine is at -1, so both branches give 0.5 and join without a jump.
            return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                           : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0 + 1.0;
        }
        case Ease::InBounce: return 1.0 - outBounce(1.0 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            // Each half runs the bounce at double speed: t = 0.25 gives (1 - 0.765625) / 2, about
            // 0.117.
            return t < 0.5 ? (1.0 - outBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + outBounce(2.0 * t - 1.0)) / 2.0;
    }
    return t;  // a value outside the enumeration: no easing
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The ends are exact for every curve (the closed forms can miss them by a rounding error).
    if (!(t > 0.f)) return 0.f;  // NaN too
    if (t >= 1.f) return 1.f;
    // Back and elastic curves can give results outside 0..1 here; only the input is clamped.
    return static_cast<float>(eval(ease, static_cast<double>(t)));
}

}  // namespace services::tween
