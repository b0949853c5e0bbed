/*
 * Checks the easing curves at progress 0, 0.5 and 1 against values worked out here in double
 * precision, then checks that progress outside that range is held to its ends. A table pairs each
 * curve with its expected middle value, and one loop runs evaluate() over it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "services/tween/Easing.h"

using services::tween::Ease;
using services::tween::evaluate;

namespace {

constexpr double kPi = 3.14159265358979323846;
// c1, c2 and c3 shape the Back rows and c4 the Elastic ones. InBack at 0.5 is 2.70158 * 0.125 -
// 1.70158 * 0.25, about -0.0877: below the start, so results must not be limited to 0 to 1.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1.0, c4 = 2.0 * kPi / 3.0;

struct Case {
    Ease ease;
    double atHalf;  // the closed form at 0.5
};

// Every curve starts at 0 and ends at 1; the middle is each curve's closed form at t = 0.5.
const Case kCases[] = {
    {Ease::Linear, 0.5},
    {Ease::InQuad, 0.25},
    {Ease::OutQuad, 0.75},
    {Ease::InOutQuad, 0.5},
    {Ease::InCubic, 0.125},
    {Ease::OutCubic, 0.875},
    {Ease::InOutCubic, 0.5},
    {Ease::InQuart, 0.0625},
    {Ease::OutQuart, 0.9375},
    {Ease::InOutQuart, 0.5},
    {Ease::InQuint, 0.03125},
    {Ease::OutQuint, 0.96875},
    {Ease::InOutQuint, 0.5},
    {Ease::InSine, 1.0 - std::cos(kPi / 4.0)},
    {Ease::OutSine, std::sin(kPi / 4.0)},
    {Ease::InOutSine, 0.5},
    {Ease::InExpo, std::pow(2.0, -5.0)},
    {Ease::OutExpo, 1.0 - std::pow(2.0, -5.0)},
    {Ease::InOutExpo, 0.5},
    {Ease::InCirc, 1.0 - std::sqrt(0.75)},
    {Ease::OutCirc, std::sqrt(0.75)},
    {Ease::InOutCirc, 0.5},
    {Ease::InBack, c3 * 0.125 - c1 * 0.25},
    {Ease::OutBack, 1.0 - c3 * 0.125 + c1 * 0.25},
    {Ease::InOutBack, (1.0 * (-(c2 + 1.0) + c2) + 2.0) / 2.0},
    {Ease::InElastic, -std::pow(2.0, -5.0) * std::sin((5.0 - 10.75) * c4)},
    {Ease::OutElastic, std::pow(2.0, -5.0) * std::sin((5.0 - 0.75) * c4) + 1.0},
    {Ease::InOutElastic, 0.5},
    {Ease::InBounce, 1.0 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    {Ease::OutBounce, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
    {Ease::InOutBounce, 0.5},
};

TEST(Easing, EveryCurveMatchesItsClosedFormAtStartMiddleAndEnd) {
    ASSERT_EQ(std::size(kCases), 31u);  // one row per curve of the enumeration
    for (const auto& c : kCases) {
        // The null pointer only selects the name list by type. The curve's value is the index, so
        // names must follow the enumeration's order from 0.
        const auto name = enumNames(static_cast<Ease*>(nullptr))[static_cast<size_t>(c.ease)];
        EXPECT_NEAR(evaluate(c.ease, 0.f), 0.0, 1e-6) << name;
        EXPECT_NEAR(evaluate(c.ease, 0.5f), c.atHalf, 1e-5) << name;
        EXPECT_NEAR(evaluate(c.ease, 1.f), 1.0, 1e-6) << name;
    }
}

TEST(Easing, ProgressOutsideZeroToOneIsClamped) {
    // Unclamped, the OutBack formula would give about -144.7 at -3. NaN fails every ordered
    // comparison, so a simple range check can let it through; it has to count as 0.
    EXPECT_FLOAT_EQ(evaluate(Ease::OutBack, -3.f), 0.f);
    EXPECT_FLOAT_EQ(evaluate(Ease::InElastic, 7.f), 1.f);
    EXPECT_FLOAT_EQ(evaluate(Ease::InQuad, std::nanf("")), 0.f);
}

}  // namespace
