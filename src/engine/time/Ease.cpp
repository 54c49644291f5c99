/*
 * Computes easing fractions from elapsed time and duration. EaseFraction normalises the time and
 * picks a closed formula per kind, handing the bounce kinds to BounceOut, the flash kinds to
 * FlashCurve and the phase of the elastic kinds to ElasticSigma. The functions keep no state
 * between calls, so a fraction depends on the arguments alone.
 */
#include "engine/time/Ease.h"

#include "engine/scene/Math.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Returns the phase shift, in the unit of p, at which a sine of amplitude a reaches 1, so the
// elastic curves meet their end points. An amplitude below 1 could never reach it and would put
// asin out of its domain, so a is raised to 1 in the caller's copy too; p / 4 is the quarter wave
// that asin(1) would give.
float ElasticSigma(float& a, float p) {
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / kTwoPi * std::asin(1 / a);
}

// Flash kinds: a triangle wave of `flashes` half-swings between start and end, blended with the plain
// linear progress by an envelope that decides where the flashes are strongest.
float FlashCurve(float t, float flashes, float period, int mode) {
    int n = static_cast<int>(flashes);
    if (n < 1) n = 1;
    float pos = t * static_cast<float>(n);
    int step = static_cast<int>(pos);
    // At t = 1 pos equals n; staying in the last half-swing makes local 1 there instead of
    // starting a new swing.
    if (step >= n) step = n - 1;
    float local = pos - static_cast<float>(step);
    // Odd half-swings run backwards. With n = 4 and t = 0.3, pos is 1.2, step 1 and local 0.2, so
    // wave is 0.8.
    float wave = (step % 2 == 0) ? local : 1 - local;
    float envelope = 1;
    switch (mode) {
    case 1:
        envelope = t;
        break;
    case 2:
        envelope = 1 - t;
        break;
    case 3:
        envelope = 1 - std::fabs(2 * t - 1);
        break;
    default:
        break;
    }
    // The exponent runs from 0.5 to 2: an envelope of 0.25 becomes 0.5 with period -1 and 0.0625
    // with period 1.
    if (mode != 0 && period != 0) envelope = std::pow(envelope, std::exp2(Clamp(period, -1.0f, 1.0f)));
    if (mode == 2 && n % 2 == 0) envelope = 1; // an even count returns to the start: keep it whole
    return t + (wave - t) * envelope;
}

} // namespace

// Four parabolas of equal curvature, each centred on its own interval and raised so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is
// 0.765625.
float BounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float EaseFraction(Ease ease, float elapsed, float duration, float s, float period) {
    // Also keeps the division below from seeing a zero duration.
    if (ease == Ease::Zero || duration <= 0) return 1;
    float t = elapsed / duration;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic: {
        // The factor 4 makes both halves meet at 0.5 (4 × 0.125); the quartic and quintic kinds
        // need 8 and 16 for the same reason.
        if (t < 0.5f) return 4 * t * t * t;
        float u = t - 1;
        return 4 * u * u * u + 1;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1;
        return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8 * t * t * t * t;
        float u = t - 1;
        return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1;
        return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16 * t * t * t * t * t;
        float u = t - 1;
        return 16 * u * u * u * u * u + 1;
    }
    case Ease::InExpo:
        // The exponential never reaches 0: at t = 0 it would give 2^-10, about 0.001, so the start
        // is returned exactly. The other Expo kinds pin their ends likewise.
        return elapsed == 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::OutExpo:
        return elapsed == duration ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: {
        if (elapsed == 0) return 0;
        if (elapsed == duration) return 1;
        float u = 2 * t;
        if (u < 1) return 0.5f * std::exp2(10 * (u - 1));
        return 0.5f * (2 - std::exp2(-10 * (u - 1)));
    }
    case Ease::InCirc:
        // Needs t within -1..1; beyond that the root's argument is negative and the result is NaN.
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: {
        float u = t - 1;
        return std::sqrt(1 - u * u);
    }
    case Ease::InOutCirc: {
        if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
        float u = 2 * t - 2;
        return 0.5f * (std::sqrt(1 - u * u) + 1);
    }
    case Ease::InElastic: {
        if (elapsed == 0) return 0;
        if (t == 1) return 1;
        float p = period == 0 ? duration * 0.3f : period;
        float a = s;
        float sigma = ElasticSigma(a, p);
        // u runs from -1 to 0, so the swing grows toward the end. It is multiplied by duration
        // because p and sigma are in seconds.
        float u = t - 1;
        return -(a * std::exp2(10 * u) * std::sin((u * duration - sigma) * kTwoPi / p));
    }
    case Ease::OutElastic: {
        if (elapsed == 0) return 0;
        if (t == 1) return 1;
        float p = period == 0 ? duration * 0.3f : period;
        float a = s;
        float sigma = ElasticSigma(a, p);
        return a * std::exp2(-10 * t) * std::sin((t * duration - sigma) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
        if (elapsed == 0) return 0;
        // u runs from 0 to 2, one unit per half. At u = 1 both branches below give 0.5, so the
        // halves join.
        float u = elapsed / (duration * 0.5f);
        if (u == 2) return 1;
        float p = period == 0 ? duration * 0.45f : period;
        float a = s;
        float sigma = ElasticSigma(a, p);
        if (u < 1) {
            u -= 1;
            return -0.5f * (a * std::exp2(10 * u) * std::sin((u * duration - sigma) * kTwoPi / p));
        }
        u -= 1;
        return a * std::exp2(-10 * u) * std::sin((u * duration - sigma) * kTwoPi / p) * 0.5f + 1;
    }
    case Ease::InBack:
        // Negative until t = s / (s + 1). With the default s the dip reaches about -0.1 near t =
        // 0.42.
        return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
        // Each half is scaled by 0.5, which would halve the dip as well; the larger s2 keeps it at
        // about 0.1 for the default s.
        float s2 = s * 1.525f;
        float u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
        u -= 2;
        return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case Ease::InBounce:
        return 1 - BounceOut(1 - t);
    case Ease::OutBounce:
        return BounceOut(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1 - BounceOut(1 - 2 * t)) : 0.5f * BounceOut(2 * t - 1) + 0.5f;
    case Ease::Flash:
        // Here s is the flash count. The default 1.70158 truncates to 1, for which wave equals t
        // and the result is plain linear progress.
        return FlashCurve(t, s, period, 0);
    case Ease::InFlash:
        return FlashCurve(t, s, period, 1);
    case Ease::OutFlash:
        return FlashCurve(t, s, period, 2);
    case Ease::InOutFlash:
        return FlashCurve(t, s, period, 3);
    case Ease::OutQuad:
    default:
        return t * (2 - t);
    }
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's integer value, so the order must match Ease exactly.
    static const char* const names[] = {
        "Unset",      "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
        "InQuint",    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
        "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
        "InOutBack",  "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",
        "InOutFlash", "Zero",      "Custom"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(sizeof names / sizeof names[0]) ? names[i] : "?";
}

} // namespace engine
