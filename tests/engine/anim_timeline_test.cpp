// Posing from timelines: interpolation of bone keys, curves, and the slot attachment and colour keys.
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonJson.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Poses one small inline skeleton from its timelines and compares bone and slot values with
// numbers worked out by hand. Make parses this JSON into a Posed, and Posed::At puts the bones
// back to the setup pose before applying a named animation at a given time, so one Posed can serve
// a whole table of cases. The slot test applies its animation directly instead, and the last test
// goes through AnimationState with two tracks. The arm's setup values differ from 0 and 1, so a
// key that replaced the setup value instead of combining with it would give a different number.
constexpr const char* File = R"({
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "x": 1, "y": 2, "rotation": 10, "scaleX": 2, "scaleY": 3 }
  ],
  "slots": [ { "name": "mat", "bone": "arm", "attachment": "open", "color": "ffffffff" } ],
  "skins": [ { "name": "default", "attachments": { "mat": {
      "open": { "width": 1, "height": 1 }, "shut": { "width": 1, "height": 1 } } } } ],
  "animations": {
    "turn_across_180": { "bones": { "arm": { "rotate": [ { "angle": 160 }, { "time": 1, "angle": -160 } ] } } },
    "turn_across_0": { "bones": { "arm": { "rotate": [ { "angle": 350 }, { "time": 1, "angle": 10 } ] } } },
    "turn_far": { "bones": { "arm": { "rotate": [ { "angle": 0 }, { "time": 1, "angle": 90 }, { "time": 2, "angle": 180 } ] } } },
    "move": { "bones": { "arm": {
        "translate": [ { "x": 0, "y": 0 }, { "time": 1, "x": 10, "y": -20 } ],
        "scale": [ { "x": 1, "y": 1 }, { "time": 1, "x": 0.5, "y": 2 } ] } } },
    "late": { "bones": { "arm": { "rotate": [ { "time": 0.5, "angle": 45 }, { "time": 1, "angle": 90 } ] } } },
    "stepped": { "bones": { "arm": { "translate": [ { "x": 0, "curve": "stepped" }, { "time": 1, "x": 10 } ] } } },
    "smooth": { "bones": { "arm": { "translate": [
        { "x": 0, "curve": 0.33333334, "c2": 0, "c3": 0.6666667, "c4": 1 }, { "time": 1, "x": 1 } ] } } },
    "blink": { "slots": { "mat": {
        "attachment": [ { "time": 0.5, "name": "shut" }, { "time": 0.8, "name": null } ],
        "color": [ { "time": 0.2, "color": "ffffffff" }, { "time": 1.2, "color": "ff000080" } ] } } }
  }
})";

// Keeps the parsed data next to the skeleton built from it, because the tests look animations up
// in the data and pose the skeleton with them.
struct Posed {
    std::shared_ptr<const SkeletonData> data;
    Skeleton skeleton;
    explicit Posed(const std::shared_ptr<const SkeletonData>& d) : data(d), skeleton(d) {}

    // Dereferences the lookup unchecked, so the bone must exist in File. The reference points into
    // this Posed's skeleton and must not outlive it.
    Bone& Arm() { return *skeleton.FindBone("arm"); }
    Slot& Mat() { return *skeleton.FindSlot("mat"); }
    // Resets bones but not slots: an attachment or colour set by an earlier call stays. Without
    // the reset, a bone the animation does not key at this time would keep the previous call's
    // pose. The animation must exist in File, since the lookup is not checked.
    void At(const char* animation, float time) {
        skeleton.SetBonesToSetupPose();
        data->FindAnimation(animation)->Apply(skeleton, time);
    }
};

// Parses afresh on each call, so tests share no state. A failed parse shows the parser's own
// message.
Posed Make() {
    std::string error;
    auto data = SkeletonJson::Parse(File, "timelines.json", &error);
    EXPECT_TRUE(data) << error;
    return Posed(data);
}

// The same direction, whatever multiple of 360 separates them.
::testing::AssertionResult SameAngle(float a, float b) {
    // std::remainder rounds to the nearest multiple, so the result lies in -180..180 and a tiny
    // error on either side of a full turn stays tiny: 359.9995 becomes -0.0005, where fmod would
    // leave 359.9995 and fail the comparison.
    const float off = std::remainder(a - b, 360.0f);
    if (std::fabs(off) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not the direction " << b;
}

// From 160 to -160 the plain difference is -320, which wraps to +40: halfway gives 180, three
// quarters 190, the end 200. From 350 to 10 the turn is +20, so a quarter of the way is 355, the
// same direction as -5. Past the last key, at 5.0, the last angle holds.
TEST(AnimTimeline, RotationAddsToSetupAndTurnsTheShortWay) {
    struct Case {
        const char* animation;
        float time;
        float keyed; // the keyed angle expected at that time, before the setup rotation of 10 is added
    } cases[] = {
        {"turn_across_180", 0.0f, 160}, {"turn_across_180", 0.5f, 180}, {"turn_across_180", 0.75f, 190},
        {"turn_across_180", 1.0f, 200}, {"turn_across_0", 0.5f, 0},     {"turn_across_0", 0.25f, -5},
        {"turn_far", 1.5f, 135},        {"turn_far", 2.0f, 180},        {"turn_far", 5.0f, 180},
    };
    Posed p = Make();
    for (const Case& c : cases) {
        p.At(c.animation, c.time);
        EXPECT_TRUE(SameAngle(p.Arm().rotation, 10 + c.keyed)) << c.animation << " at " << c.time;
    }
}

// At 0.25 the keyed offset is (2.5, -5), added to the setup position (1, 2). The keyed scale is
// 0.875 and 1.25, multiplied into the setup scale (2, 3). The row at 3.0 lies past the last key
// and expects the same pose as 1.0.
TEST(AnimTimeline, TranslationAddsToSetupAndScaleMultipliesIt) {
    struct Case {
        float time, x, y, scaleX, scaleY;
    } cases[] = {
        {0.0f, 1, 2, 2, 3},
        {0.25f, 1 + 2.5f, 2 - 5, 2 * 0.875f, 3 * 1.25f},
        {1.0f, 11, -18, 1, 6},
        {3.0f, 11, -18, 1, 6},
    };
    Posed p = Make();
    for (const Case& c : cases) {
        p.At("move", c.time);
        EXPECT_NEAR(p.Arm().x, c.x, 1e-5f) << c.time;
        EXPECT_NEAR(p.Arm().y, c.y, 1e-5f) << c.time;
        EXPECT_NEAR(p.Arm().scaleX, c.scaleX, 1e-5f) << c.time;
        EXPECT_NEAR(p.Arm().scaleY, c.scaleY, 1e-5f) << c.time;
    }
}

TEST(AnimTimeline, NothingIsKeyedBeforeTheFirstKey) {
    Posed p = Make();
    p.At("late", 0.25f);
    EXPECT_FLOAT_EQ(p.Arm().rotation, 10) << "setup rotation until the first key";
    // Halfway between the keys at 0.5 and 1.0: 45 + 0.5 * 45 = 67.5, on top of the setup rotation.
    p.At("late", 0.75f);
    EXPECT_NEAR(p.Arm().rotation, 10 + 67.5f, 1e-4f);
}

TEST(AnimTimeline, CurvesShapeTheWayBetweenKeys) {
    Posed p = Make();
    // The times stop just short of 1, because the stepped value jumps when the second key is
    // reached.
    for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.77f, 0.999f}) {
        p.At("stepped", t);
        EXPECT_FLOAT_EQ(p.Arm().x, 1) << "stepped holds the key's value, at " << t;
        // With the time controls at thirds the curve's x runs evenly, and the value controls 0 and 1 make
        // the value follow 3t^2 - 2t^3.
        p.At("smooth", t);
        // The 1 is the setup x. At t = 0.5 the polynomial gives 0.75 - 0.25 = 0.5, at t = 0.1 it
        // gives 0.028.
        EXPECT_NEAR(p.Arm().x, 1 + (3 * t * t - 2 * t * t * t), 1e-4f) << "Bezier at " << t;
    }
    // A key counts from exactly its own time, so x is already 1 + 10 here.
    p.At("stepped", 1.0f);
    EXPECT_FLOAT_EQ(p.Arm().x, 11);

    // The control points (0.42, 0) and (0.58, 1) mirror each other about (0.5, 0.5). The curve
    // therefore passes through the middle, and its values at t and 1 - t add up to 1.
    const Curve easeInOut{Curve::Kind::Bezier, 0.42f, 0.0f, 0.58f, 1.0f};
    EXPECT_NEAR(easeInOut.Apply(0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(easeInOut.Apply(0.2f) + easeInOut.Apply(0.8f), 1.0f, 1e-5f);
    EXPECT_LT(easeInOut.Apply(0.2f), 0.2f);
}

// The colour keys lie one second apart, from 0.2 to 1.2. At 0.5 the way covered is 0.3, so green
// has gone from 1 to 0.7 and alpha has covered 0.3 of its way from 1 to 0x80, which is 128/255.
TEST(AnimTimeline, AttachmentAndColourKeys) {
    struct Case {
        float time;
        const char* attachment; // name shown afterwards; null when empty
        float g, a;
    } cases[] = {
        {0.1f, "shut", 1, 1}, // before any key: the attachment the game set, the setup colour
        {0.5f, "shut", 0.7f, 1 - 0.3f * (1 - 128.0f / 255.0f)},
        {0.6f, "shut", 0.6f, 1 - 0.4f * (1 - 128.0f / 255.0f)},
        {0.8f, nullptr, 0.4f, 1 - 0.6f * (1 - 128.0f / 255.0f)},
        {2.0f, nullptr, 0, 128.0f / 255.0f},
    };
    for (const Case& c : cases) {
        // A new skeleton for each case: applying an animation does not reset the slots first, so
        // the empty attachment of one case could otherwise show in the next.
        Posed p = Make();
        // The setup attachment is "open", so finding "shut" at 0.1 shows that the timeline leaves
        // the slot alone before its first key.
        p.skeleton.SetAttachment("mat", "shut");
        p.data->FindAnimation("blink")->Apply(p.skeleton, c.time);
        const Slot& mat = p.Mat();
        if (c.attachment) {
            // Asserted, because the next line dereferences the attachment.
            ASSERT_TRUE(mat.attachment) << c.time;
            EXPECT_EQ(mat.attachment->name, c.attachment) << c.time;
        } else {
            EXPECT_FALSE(mat.attachment) << c.time;
        }
        EXPECT_NEAR(mat.color.r, 1, 1e-5f) << c.time;
        EXPECT_NEAR(mat.color.g, c.g, 1e-5f) << c.time;
        EXPECT_NEAR(mat.color.a, c.a, 1e-5f) << c.time;
    }
}

TEST(AnimTimeline, ApplyPosesFromTheSetupPoseEachTime) {
    Posed p = Make();
    AnimationState state(p.data);
    state.SetAnimation(0, "move", false);
    state.Update(0.5f);
    p.Arm().rotation = 123; // left over from elsewhere: the next Apply starts from the setup pose
    p.Mat().color = {0, 0, 0, 0};
    state.Apply(p.skeleton);
    // "move" does not key rotation, so 10 can come only from the reset to the setup pose. The slot
    // colour below is restored as well, which Posed::At does not do.
    EXPECT_FLOAT_EQ(p.Arm().rotation, 10);
    EXPECT_NEAR(p.Arm().x, 6, 1e-5f);
    EXPECT_EQ(p.Mat().color, (Color{1, 1, 1, 1}));

    // A higher track wins where both key the same bone.
    state.SetAnimation(1, "stepped", true);
    // Track 1 is at time 0, where "stepped" puts x at 1 + 0. Track 0 still stands at 0.5, where
    // its scale key has gone from 1 to 0.75.
    state.Apply(p.skeleton);
    EXPECT_FLOAT_EQ(p.Arm().x, 1);
    EXPECT_NEAR(p.Arm().scaleX, 2 * 0.75f, 1e-5f) << "what track 1 does not key stays as track 0 posed it";
}

} // namespace
} // namespace engine
