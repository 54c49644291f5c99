/*
 * Poses a skeleton from keyed values at one moment in time. For bones and colours, control runs
 * from the timeline loops to a key search, then to a curve that shapes the fraction between the
 * two keys found. Results are written straight into the skeleton's bones and slots, and the
 * animation itself stays unchanged, so times may be asked for in any order.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Curve::Apply(float fraction) const {
    switch (kind) {
    case Kind::Linear:
        return fraction;
    case Kind::Stepped:
        // Fraction 0 holds the earlier key's value; the jump comes when the time reaches the next
        // key and Sample picks a later segment.
        return 0.0f;
    case Kind::Bezier:
        break;
    }
    // x(u) rises monotonically from 0 to 1 because both x controls lie within 0..1, so bisection finds
    // the one u with x(u) = fraction. A fixed number of halvings keeps the result identical run to run.
    auto bezier = [](float p1, float p2, float u) {
        const float v = 1.0f - u;
        return 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u;
    };
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (bezier(cx1, cx2, mid) < fraction)
            lo = mid;
        else
            hi = mid;
    }
    return bezier(cy1, cy2, 0.5f * (lo + hi));
}

void KeyFrames::Sample(float time, float* out, bool angles) const {
    const std::size_t count = times.size();
    // Index of the first key after `time`; the segment runs from the key before it.
    const std::size_t next = std::size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    // Outside the keys, or exactly on the last one, there is no segment to blend, so a single key
    // is copied. Needs at least one key.
    if (next == 0 || next == count) {
        const std::size_t k = next == 0 ? 0 : count - 1;
        for (int c = 0; c < channels; ++c)
            out[c] = values[k * channels + c];
        return;
    }
    const std::size_t k = next - 1;
    const float span = times[next] - times[k];
    const float fraction = span > 0.0f ? curves[k].Apply((time - times[k]) / span) : 1.0f;
    for (int c = 0; c < channels; ++c) {
        const float from = values[k * channels + c];
        float change = values[next * channels + c] - from;
        // From 170 to -170 the raw change of -340 becomes 20, so halfway gives 180. Near the end
        // the result passes 180, which Apply folds back into range.
        if (angles && c == 0) change = std::remainder(change, 360.0f);
        out[c] = from + change * fraction;
    }
}

void Animation::Apply(Skeleton& skeleton, float time) const {
    auto bones = skeleton.Bones();
    for (const BoneTimeline& timeline : boneTimelines) {
        if (time < timeline.keys.times.front()) continue;
        Bone& bone = bones[std::size_t(timeline.bone)];
        // Results build on the setup pose, not on the bone's current values, so applying the same
        // time twice does not add up.
        const BoneData& setup = *bone.data;
        float v[2];
        switch (timeline.property) {
        case BoneTimeline::Property::Rotate:
            timeline.keys.Sample(time, v, true);
            bone.rotation = setup.rotation + std::remainder(v[0], 360.0f);
            break;
        case BoneTimeline::Property::Translate:
            timeline.keys.Sample(time, v);
            bone.x = setup.x + v[0];
            bone.y = setup.y + v[1];
            break;
        case BoneTimeline::Property::Scale:
            timeline.keys.Sample(time, v);
            bone.scaleX = setup.scaleX * v[0];
            bone.scaleY = setup.scaleY * v[1];
            break;
        case BoneTimeline::Property::Shear:
            timeline.keys.Sample(time, v);
            bone.shearX = setup.shearX + v[0];
            bone.shearY = setup.shearY + v[1];
            break;
        }
    }
    auto slots = skeleton.Slots();
    for (const ColorTimeline& timeline : colorTimelines) {
        if (time < timeline.keys.times.front()) continue;
        Slot& slot = slots[std::size_t(timeline.slot)];
        float v[4];
        timeline.keys.Sample(time, v);
        slot.color = {v[0], v[1], v[2], v[3]};
    }
    for (const AttachmentTimeline& timeline : attachmentTimelines) {
        if (time < timeline.times.front()) continue;
        const auto at = std::upper_bound(timeline.times.begin(), timeline.times.end(), time);
        // The last key at or before the time wins: with keys at 0 and 0.5, time 0.7 finds index 2
        // and takes name 1. The skip above guarantees there is one.
        const int attachment = timeline.names[std::size_t(at - timeline.times.begin()) - 1];
        if (slots[std::size_t(timeline.slot)].attachmentName != attachment)
            skeleton.SetAttachment(timeline.slot, attachment);
    }
}

} // namespace engine
