// Easing formulas at sample points, their stable integer values, and keyframed curves.
#include "engine/time/AnimationCurve.h"
#include "engine/time/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using engine::AnimationCurve;
using engine::Ease;
using engine::EaseFraction;

namespace {
constexpr float kPi = 3.14159265358979f;
// The overshoot of the Back formulas below. With this value they pass their end by about a tenth.
constexpr float s = 1.70158f;

// Four parabolas of equal steepness whose borders all lie at height 1. At t = 1/2.75 the first
// gives 7.5625 / 7.5625 = 1 and the second 0.25 + 0.75 = 1, so the curve has no jumps.
float Bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
    if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
    return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
}
} // namespace

// Pins the numbers behind the names. Inserting or removing a kind in the middle of the enum shifts
// the later ones and fails here.
TEST(Ease, IntegerValuesAreStable) {
    struct Case {
        Ease ease;
        int value;
    } cases[] = {
        {Ease::Unset, 0},       {Ease::Linear, 1},      {Ease::InSine, 2},    {Ease::OutQuad, 6},
        {Ease::InOutCubic, 10}, {Ease::InQuart, 11},    {Ease::OutQuart, 12}, {Ease::InExpo, 17},
        {Ease::InElastic, 23},  {Ease::InBack, 26},     {Ease::OutBack, 27},  {Ease::InOutBounce, 31},
        {Ease::Flash, 32},      {Ease::InOutFlash, 35}, {Ease::Zero, 36},     {Ease::Custom, 37}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(c.ease), c.value) << engine::EaseName(c.ease);
}

// The expected values come from formulas written out over a fraction t from 0 to 1, apart from the
// engine's own code. A failure names the kind and the sample point.
TEST(Ease, FormulasAtSamplePoints) {
    struct Case {
        Ease ease;
        // A std::function lets the lambdas and the plain function Bounce stand in the same table.
        std::function<float(float)> f;
    } cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::InSine, [](float t) { return 1 - std::cos(t * kPi / 2); }},
        {Ease::OutSine, [](float t) { return std::sin(t * kPi / 2); }},
        {Ease::InOutSine, [](float t) { return (1 - std::cos(kPi * t)) / 2; }},
        {Ease::InQuad, [](float t) { return t * t; }},
        {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
        {Ease::OutCubic, [](float t) { return std::pow(t - 1, 3.0f) + 1; }},
        {Ease::InOutCubic, [](float t) { return t < 0.5f ? 4 * t * t * t : 4 * std::pow(t - 1, 3.0f) + 1; }},
        {Ease::InQuart, [](float t) { return std::pow(t, 4.0f); }},
        {Ease::OutQuart, [](float t) { return 1 - std::pow(t - 1, 4.0f); }},
        {Ease::InOutQuart,
         [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - 8 * std::pow(t - 1, 4.0f); }},
        {Ease::InQuint, [](float t) { return std::pow(t, 5.0f); }},
        {Ease::OutQuint, [](float t) { return std::pow(t - 1, 5.0f) + 1; }},
        {Ease::InOutQuint,
         [](float t) { return t < 0.5f ? 16 * std::pow(t, 5.0f) : 16 * std::pow(t - 1, 5.0f) + 1; }},
        {Ease::InExpo, [](float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }},
        {Ease::OutExpo, [](float t) { return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }},
        {Ease::InOutExpo,
         [](float t) {
             // The exponential does not reach the ends by itself. At t = 0 the first half would
             // give 0.5 * 2^-10, about 0.0005, which is far outside the tolerance of 1e-5.
             if (t == 0 || t == 1) return t;
             // Both halves meet at t = 0.5, where the exponent is 0: 0.5 * 1 on the left and 0.5 *
             // (2 - 1) on the right.
             return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                             : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
         }},
        {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Ease::InOutCirc,
         [](float t) {
             // Each half keeps its root's argument between 0 and 1. At t = 0.5 both arguments are
             // 0, so both sides give 0.5.
             return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                             : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
         }},
        {Ease::InBack, [](float t) { return t * t * ((s + 1) * t - s); }},
        {Ease::OutBack, [](float t) { return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1; }},
        {Ease::InOutBack,
         [](float t) {
             // The overshoot is widened by 1.525 for the two-sided form, and u runs from 0 to 2 so
             // that each half has a length of 1.
             float s2 = s * 1.525f, u = 2 * t;
             if (u < 1) return 0.5f * u * u * ((s2 + 1) * u - s2);
             // Shifts the second half to run from -1 to 0. At the end u is 0 and the result is 0.5
             // * 2 = 1.
             u -= 2;
             return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
         }},
        {Ease::OutBounce, Bounce},
        {Ease::InBounce, [](float t) { return 1 - Bounce(1 - t); }},
        {Ease::InOutBounce,
         [](float t) { return t < 0.5f ? 0.5f * (1 - Bounce(1 - 2 * t)) : 0.5f * Bounce(2 * t - 1) + 0.5f; }},
        // Kinds without a formula of their own behave as OutQuad.
        {Ease::Unset, [](float t) { return t * (2 - t); }},
        {static_cast<Ease>(99), [](float t) { return t * (2 - t); }},
    };
    // A duration other than 1 makes elapsed time differ from the fraction, so a missing division
    // by the duration would be noticed.
    const float duration = 2.0f;
    // The samples include both ends and 0.5, where the two-sided formulas change from one half to
    // the other.
    for (const Case& c : cases)
        for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f})
            EXPECT_NEAR(EaseFraction(c.ease, t * duration, duration), c.f(t), 1e-5f)
                << engine::EaseName(c.ease) << " at " << t;
}

TEST(Ease, BackOvershootsAndTheOvershootIsAdjustable) {
    float low = 1, high = 0;
    // Walks the curves in steps of a thousandth to find the extremes. InBack is lowest near t =
    // 0.42, at about -0.1, and OutBack mirrors it above 1.
    for (int i = 0; i <= 1000; ++i) {
        low = std::min(low, EaseFraction(Ease::InBack, static_cast<float>(i) / 1000.0f, 1));
        high = std::max(high, EaseFraction(Ease::OutBack, static_cast<float>(i) / 1000.0f, 1));
    }
    EXPECT_NEAR(low, -0.1f, 0.002f);
    EXPECT_NEAR(high, 1.1f, 0.002f);
    // With an overshoot of 0 the formula shrinks to (t - 1)^3 + 1, which is -0.125 + 1 at the
    // middle.
    EXPECT_NEAR(EaseFraction(Ease::OutBack, 0.5f, 1, 0), 1 - 0.125f, 1e-6f); // no overshoot: a cubic
}

TEST(Ease, ElasticFollowsTheDefaultAmplitudeAndPeriodInSeconds) {
    const float D = 0.8f;
    // By default the period is 0.3 of the duration, here 0.24 seconds. The sine therefore works on
    // seconds while the decay works on the fraction.
    const float p = 0.3f * D, a = 1.70158f;
    // The phase shift that makes a * sin(2 * pi * sigma / p) equal 1. At time 0 the Out formula is
    // then -1 + 1 = 0, so the motion starts without a jump.
    const float sigma = p / (2 * kPi) * std::asin(1 / a);
    for (float t : {0.1f, 0.35f, 0.7f}) {
        float expectedOut = a * std::pow(2.0f, -10 * t) * std::sin((t * D - sigma) * 2 * kPi / p) + 1;
        EXPECT_NEAR(EaseFraction(Ease::OutElastic, t * D, D), expectedOut, 1e-5f) << t;
        // The In form runs the fraction from -1 to 0, so the swing grows towards the end instead
        // of dying out.
        float u = t - 1;
        float expectedIn = -(a * std::pow(2.0f, 10 * u) * std::sin((u * D - sigma) * 2 * kPi / p));
        EXPECT_NEAR(EaseFraction(Ease::InElastic, t * D, D), expectedIn, 1e-5f) << t;
    }
    // An amplitude below 1 is raised to 1 and the phase becomes a quarter period.
    float t = 0.3f, pp = 0.5f;
    // With an amplitude of 1, asin(1) is a quarter turn, so the phase is pp / 4 and the factor
    // drops out. The call below passes 0.5 and must give the same.
    float expected = std::pow(2.0f, -10 * t) * std::sin((t * 1 - pp / 4) * 2 * kPi / pp) + 1;
    EXPECT_NEAR(EaseFraction(Ease::OutElastic, t, 1, 0.5f, pp), expected, 1e-5f);
    for (Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}) {
        // Compared exactly on purpose. The plain formulas leave a remainder of about 0.0017 at
        // their quiet end: InElastic at time 0 and OutElastic at the full duration.
        EXPECT_EQ(EaseFraction(e, 0, D), 0.0f);
        EXPECT_EQ(EaseFraction(e, D, D), 1.0f);
    }
}

// The fourth argument is the number of flashes, which share the duration equally. Odd flashes rise
// to 1 and even ones fall back to 0, so an odd count ends on 1 and an even count on 0.
TEST(Ease, FlashCountsWholeFlashes) {
    // Three flashes: up, down, up again; it ends on the end value.
    EXPECT_NEAR(EaseFraction(Ease::Flash, 1.0f / 3, 1, 3), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseFraction(Ease::Flash, 2.0f / 3, 1, 3), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseFraction(Ease::Flash, 1, 1, 3), 1.0f, 1e-5f);
    // Two flashes come back to the start.
    EXPECT_NEAR(EaseFraction(Ease::Flash, 1, 1, 2), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseFraction(Ease::OutFlash, 1, 1, 3), 1.0f, 1e-5f);
}

TEST(Ease, ZeroDurationAndZeroKindAreComplete) {
    // Dividing by the duration would be 0 / 0 here. A tween without length has to count as
    // finished.
    EXPECT_EQ(EaseFraction(Ease::InBack, 0, 0), 1.0f);
    EXPECT_EQ(EaseFraction(Ease::Zero, 0, 1), 1.0f);
}

TEST(AnimationCurve, HermiteSegmentsUseSlopesInValuePerTime) {
    // One segment from (0, 0) to (2, 1), out-slope 1 and in-slope 0.
    AnimationCurve curve({{2, 1, 0, 0}, {0, 0, 0, 1}}); // given out of order on purpose
    // The slopes are per unit of time while t runs from 0 to 1, so they are multiplied by the
    // segment's length. The first value is 0 and its term is left out. At time 1, t is 0.5 and the
    // result is 0.25 + 0.5 = 0.75.
    auto hermite = [](float t) {
        float dx = 2, m0 = 1 * dx, m1 = 0;
        float t2 = t * t, t3 = t2 * t;
        return (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * 1 + (t3 - t2) * m1;
    };
    for (float time : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
        EXPECT_NEAR(curve.Evaluate(time), hermite(time / 2), 1e-6f) << time;
    // Outside the keys the curve holds the nearest key's value and does not extend the slope.
    EXPECT_EQ(curve.Evaluate(-1), 0.0f);
    EXPECT_EQ(curve.Evaluate(5), 1.0f);
    // The key at time 2 was given first, so this is the latest time and not the last entry passed
    // in.
    EXPECT_EQ(curve.LastKeyTime(), 2.0f);
}

TEST(AnimationCurve, ShapesAndEdgeCases) {
    // An infinite slope of either sign, on either side of a segment, makes it a step that holds
    // its first value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    } cases[] = {
        {"linear", AnimationCurve::Linear(0, 0, 1, 2), 0.25f, 0.5f},
        {"ease in-out is symmetric", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out starts flat", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        {"stepped by the out-tangent", AnimationCurve({{0, 3, 0, inf}, {1, 7, 0, 0}}), 0.99f, 3.0f},
        {"stepped by the in-tangent", AnimationCurve({{0, 3, 0, 0}, {1, 7, -inf, 0}}), 0.5f, 3.0f},
        {"stepped segment ends on the next key", AnimationCurve({{0, 3, 0, inf}, {1, 7, 0, 0}}), 1.0f, 7.0f},
        {"one key", AnimationCurve({{4, 9, 1, 1}}), 0.0f, 9.0f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
        {"three keys, second segment", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}), 1.5f,
         0.5f},
        {"keys at the same time", AnimationCurve({{0, 0, 0, 0}, {1, 2, 0, 0}, {1, 5, 0, 0}}), 1.0f, 5.0f},
    };
    // The flat-ended ease at 0.1 is 3 * 0.01 - 2 * 0.001 = 0.028. When two keys share a time the
    // later one wins, and a curve without keys gives 0.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-3f) << c.name;
}
