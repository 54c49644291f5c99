#pragma once
// A keyframed curve: Hermite segments between keys with in and out tangents (slopes in value per time).
// A segment whose left key's out-tangent or right key's in-tangent is infinite is stepped: it holds the
// left key's value. Times outside the keys are clamped to the first and last key.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Smooth start and end: both tangents 0.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    /// The curve's value at `time`; 0 without keys, the only value with one key.
    float Evaluate(float time) const;
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    /// Time of the last key (0 without keys). A tween uses the curve as Evaluate(t × LastKeyTime()).
    float LastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
