/*
 * Evaluates a keyframed curve by finding the two keys around a time and blending them with a cubic
 * Hermite polynomial. The constructor and AddKey both keep the keys sorted by time, which the
 * binary search in Evaluate relies on.
 */
#include "engine/time/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys that share a time keep their given order: the curve jumps there, and the
    // last of them supplies the value at that exact time.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    time = std::clamp(time, keys_.front().time, keys_.back().time);
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = it == keys_.begin() ? *it : (it == keys_.end() ? keys_.back() : *(it - 1));
    const Keyframe& k1 = it == keys_.end() ? keys_.back() : *it;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float dx = k1.time - k0.time;
    float t = 0, m0 = 0, m1 = 0;
    // At the last key's time both neighbours are that key, so dx is 0 and t stays 0, which yields
    // its value.
    if (dx != 0) {
        t = (time - k0.time) / dx;
        // Tangents are slopes per unit of time while t runs 0..1, hence the scaling. Linear(0, 0,
        // 2, 4) has slope 2, so m0 = m1 = 4 and time 1 gives 2.
        m0 = k0.outTangent * dx;
        m1 = k1.inTangent * dx;
    }
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * k1.value +
           (t3 - t2) * m1;
}

} // namespace engine
