#pragma once
// Easing kinds and their formulas. The integer values are stable (scene data stores them).
// An ease maps (elapsed, duration) to a fraction of the way from start to end. The fraction is not
// clamped: Back and Elastic overshoot. `overshoot` is the Back overshoot (default 1.70158) and the Elastic
// amplitude; `period` is the Elastic period in seconds (0 = 0.3 × duration, 0.45 × for InOut).
// Flash kinds: `overshoot` is the number of flashes (whole number), `period` (−1..1) weights them toward
// the start (negative), the end (positive) or neither (0). With an odd count the value ends on the end
// value, with an even count it ends back on the start.
namespace engine {

enum class Ease : int {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    Zero = 36,   // used for tweens of zero duration: always 1
    Custom = 37, // a keyframed curve supplies the fraction
};

inline constexpr float kDefaultOvershoot = 1.70158f;
/// The ease of a tween that was not given one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The fraction for `ease` after `elapsed` of `duration` seconds. Kinds without a formula (Unset, Custom,
/// out-of-range values) use OutQuad.
float EaseFraction(Ease ease, float elapsed, float duration, float overshoot = kDefaultOvershoot,
                   float period = 0.0f);
/// OutBounce alone (t in 0..1), used by the other Bounce kinds.
float BounceOut(float t);
/// The name of an ease ("OutBack"), or "?" for a value outside the enumeration.
const char* EaseName(Ease ease);

} // namespace engine
