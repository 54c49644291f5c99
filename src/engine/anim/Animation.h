#pragma once
// One named animation of a skeleton: timelines that key bones (rotate, translate, scale, shear), slots
// (attachment, colour) and named events over time. Values of bone keys are relative to the setup pose:
// rotation adds to it, translation adds to it, scale multiplies it. Colour keys are absolute.
#include "engine/scene/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

/// How a value moves from one key to the next. A Bezier curve is the unit curve from (0,0) to (1,1)
/// with control points (cx1, cy1) and (cx2, cy2), x being the fraction of the time between the keys
/// and y the fraction of the value change; cx1 and cx2 lie within 0..1, so time never runs backwards.
struct Curve {
    enum class Kind : std::uint8_t { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;

    /// Maps a time fraction within 0..1 to a value fraction (Bezier results may leave 0..1).
    float Apply(float fraction) const;
};

/// Keys of one timeline: ascending times, `channels` values per key, and for each key the curve that
/// leads to the next one.
struct KeyFrames {
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values; ///< times.size() * channels values.
    std::vector<Curve> curves;

    /// Writes the values at `time` into `out` (channels floats). Before the first key: the first key's
    /// values; after the last: the last key's. With `angles`, the first channel turns the shorter way
    /// between keys (a change of 350 degrees is taken as -10).
    void Sample(float time, float* out, bool angles = false) const;
};

struct BoneTimeline {
    enum class Property : std::uint8_t { Rotate, Translate, Scale, Shear };
    Property property = Property::Rotate;
    int bone = 0;
    KeyFrames keys; ///< One channel (angle) for Rotate, two (x, y) otherwise.
};

struct ColorTimeline {
    int slot = 0;
    KeyFrames keys; ///< Four channels: r, g, b, a.
};

/// Switches a slot's attachment at each key (no interpolation). Like every timeline it does nothing
/// before its first key, so attachments the game set stay until the animation keys them.
struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names; ///< Attachment name ids; -1 empties the slot.
};

/// A named event declared by the skeleton, with the default values its keys inherit.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

/// One keyed occurrence of an event. `data` is never null.
struct EventKey {
    float time = 0.0f;
    const EventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Animation {
  public:
    std::string name;
    float duration = 0.0f; ///< The largest key time over all timelines, events included.
    std::vector<BoneTimeline> boneTimelines;
    std::vector<ColorTimeline> colorTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    std::vector<EventKey> events; ///< Ascending by time.

    /// Poses the bones and slots this animation keys, as they are at `time` seconds into it. What it
    /// does not key, and what a timeline keys only later than `time`, is left as it is. Only the pose
    /// changes: no listeners are called.
    void Apply(Skeleton& skeleton, float time) const;
};

} // namespace engine
