// The live skeleton: world transforms through the bone tree, skins, attachments and the draw list.
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonJson.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Three bones in a chain, and skins that overlap on purpose: "body" exists only in skin1 and
// skin2, "eyes_open" in the default skin and in skin1, "sword" only in the default skin and "club"
// only in skin1. The skin tests depend on these gaps.
constexpr const char* File = R"({
  "bones": [
    { "name": "root" },
    { "name": "upper", "parent": "root" },
    { "name": "lower", "parent": "upper" }
  ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "mat", "bone": "upper", "attachment": "eyes_open", "color": "ffffff80" },
    { "name": "weapon", "bone": "lower" }
  ],
  "skins": [
    { "name": "default", "attachments": {
        "mat": { "eyes_open": { "path": "eyes_open", "width": 4, "height": 2 },
                 "eyes_shut": { "path": "eyes_shut", "width": 4, "height": 1 } },
        "weapon": { "sword": { "path": "sword", "x": 5, "rotation": 90, "width": 10, "height": 2, "color": "ff000080" } } } },
    { "name": "skin1", "attachments": {
        "body": { "body": { "path": "body_red", "width": 20, "height": 30 } },
        "mat": { "eyes_open": { "path": "eyes_open_red", "width": 4, "height": 2 } },
        "weapon": { "club": { "path": "club", "width": 4, "height": 2 } } } },
    { "name": "skin2", "attachments": {
        "body": { "body": { "path": "body_blue", "width": 20, "height": 30 } } } }
  ]
})";

// The name given here, "skel.json", is what the skeleton's own log messages start with later on. A
// failed parse is recorded and null is returned.
std::shared_ptr<const SkeletonData> Data() {
    std::string error;
    auto data = SkeletonJson::Parse(File, "skel.json", &error);
    EXPECT_TRUE(data) << error;
    return data;
}

Vec2 Map(const Transform2D& t, float x, float y) {
    Vec2 out;
    t.Apply(x, y, out.x, out.y);
    return out;
}

// Gives "(empty)" for a slot without an attachment and also for a slot that does not exist. The
// text is static because a reference to it is returned and must outlive the call.
const std::string& PictureOf(const Skeleton& skeleton, const char* slot) {
    static const std::string none = "(empty)";
    const Slot* s = skeleton.FindSlot(slot);
    return s && s->attachment ? s->attachment->picture : none;
}

TEST(AnimSkeleton, WorldTransformsFollowParentRotationAndScale) {
    // For the parent turned by 90 degrees and scaled by 2, the lower bone at (10, 0) is first
    // scaled to (20, 0) and then turned to (0, 20); its x axis becomes (0, 2). In the last case
    // (10, 10) is squashed to (10, 5), and the lower bone's own quarter turn points its x axis
    // along the squashed direction, giving (0, 0.5).
    struct Case {
        const char* what;
        float upperRotation, upperScaleX, upperScaleY;
        float lowerX, lowerY, lowerRotation;
        float skeletonScaleX;
        float worldX, worldY; // where the lower bone's origin lands
        float axisX, axisY;   // where the lower bone's x axis points (its world matrix applied to (1, 0))
    } cases[] = {
        {"no parent change", 0, 1, 1, 10, 0, 0, 1, 10, 0, 1, 0},
        {"parent turned a quarter", 90, 1, 1, 10, 0, 0, 1, 0, 10, 0, 1},
        {"parent scaled along its x", 0, 2, 1, 10, 5, 0, 1, 20, 5, 2, 0},
        {"parent turned then scaled: scale acts along the parent's own axis", 90, 2, 1, 10, 0, 0, 1, 0, 20, 0,
         2},
        {"rotations add up", 30, 1, 1, 0, 0, 60, 1, 0, 0, 0, 1},
        {"the skeleton flipped", 0, 1, 1, 10, 3, 0, -1, -10, 3, -1, 0},
        {"parent squashed along its y", 0, 1, 0.5f, 10, 10, 90, 1, 10, 5, 0, 0.5f},
    };
    for (const Case& c : cases) {
        Skeleton skeleton(Data());
        // The bones are changed in place through references into the live skeleton. A new skeleton
        // for each case keeps these changes from carrying over.
        Bone& upper = *skeleton.FindBone("upper");
        Bone& lower = *skeleton.FindBone("lower");
        upper.rotation = c.upperRotation;
        upper.scaleX = c.upperScaleX;
        upper.scaleY = c.upperScaleY;
        lower.x = c.lowerX;
        lower.y = c.lowerY;
        lower.rotation = c.lowerRotation;
        skeleton.scaleX = c.skeletonScaleX;
        // The world matrices are worked out here, from the parent down to the child, so this call
        // has to follow all changes to local values and come before world is read.
        skeleton.UpdateWorldTransform();
        const Vec2 origin = Map(lower.world, 0, 0);
        // Taking the origin away from the mapped point (1, 0) removes the translation and leaves
        // the direction and length of the bone's x axis.
        const Vec2 tip = Map(lower.world, 1, 0);
        EXPECT_NEAR(origin.x, c.worldX, 1e-4f) << c.what;
        EXPECT_NEAR(origin.y, c.worldY, 1e-4f) << c.what;
        EXPECT_NEAR(tip.x - origin.x, c.axisX, 1e-4f) << c.what;
        EXPECT_NEAR(tip.y - origin.y, c.axisY, 1e-4f) << c.what;
    }
}

TEST(AnimSkeleton, SkeletonPositionMovesTheRoot) {
    Skeleton skeleton(Data());
    skeleton.x = 100;
    skeleton.y = -50;
    skeleton.FindBone("lower")->x = 3;
    skeleton.UpdateWorldTransform();
    // The root and upper bones are at rest, so the result is the skeleton's position plus the
    // lower bone's offset: (100 + 3, -50).
    const Vec2 p = Map(skeleton.FindBone("lower")->world, 0, 0);
    EXPECT_FLOAT_EQ(p.x, 103);
    EXPECT_FLOAT_EQ(p.y, -50);
}

TEST(AnimSkeleton, SkinsSwitchTheOutfitPicturesByName) {
    LogCapture log;
    Skeleton skeleton(Data());
    EXPECT_EQ(PictureOf(skeleton, "body"), "(empty)") << "the body picture exists only in outfit skins";
    EXPECT_EQ(PictureOf(skeleton, "mat"), "eyes_open");

    // Setting a skin fills slots as well as swapping them: the body slot was empty because its
    // setup attachment had no picture in the default skin, and it gets one now.
    ASSERT_TRUE(skeleton.SetSkin("skin1"));
    EXPECT_EQ(PictureOf(skeleton, "body"), "body_red");
    EXPECT_EQ(PictureOf(skeleton, "mat"), "eyes_open_red") << "the skin's own picture wins over the default";

    ASSERT_TRUE(skeleton.SetAttachment("weapon", "club"));

    // Each slot keeps its attachment name and looks it up again. A name found in neither the new
    // skin nor the default one leaves the old picture in place.
    ASSERT_TRUE(skeleton.SetSkin("skin2"));
    EXPECT_EQ(PictureOf(skeleton, "body"), "body_blue");
    EXPECT_EQ(PictureOf(skeleton, "mat"), "eyes_open") << "skin2 has no eyes of its own: the default skin's";
    EXPECT_EQ(PictureOf(skeleton, "weapon"), "club") << "no skin but skin1 has a club: the slot keeps it";
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(PictureOf(skeleton, "mat"), "eyes_open")
        << "back to setup, looked up through skin2 then default";

    // An unknown skin is refused as a whole: the call returns false and logs an error, and both
    // the current skin and the pictures stay as they were.
    EXPECT_FALSE(skeleton.SetSkin("skin9"));
    EXPECT_TRUE(log.Contains("skel.json: no skin named \"skin9\"")) << log.Text();
    EXPECT_EQ(skeleton.GetSkin()->Name(), "skin2");
    EXPECT_EQ(PictureOf(skeleton, "body"), "body_blue");
}

TEST(AnimSkeleton, SetAttachmentShowsEmptiesOrRefuses) {
    LogCapture log;
    Skeleton skeleton(Data());
    skeleton.SetSkin("skin1");
    // The cases share one skeleton and run in order. The refused calls on "mat" expect "eyes_shut"
    // because the first case put it there. "sword" is refused for "mat" although it exists, since
    // a name counts only for the slot it is listed under. An empty name clears the slot.
    struct Case {
        const char* slot;
        const char* attachment;
        bool accepted;
        const char* picture; // of that slot afterwards
        const char* logged;  // fragment of the error, or null
    } cases[] = {
        {"mat", "eyes_shut", true, "eyes_shut", nullptr},
        {"weapon", "sword", true, "sword", nullptr},
        {"weapon", "", true, "(empty)", nullptr},
        {"mat", "sword", false, "eyes_shut", "slot \"mat\" has no attachment \"sword\" in skin \"skin1\""},
        {"mat", "no_such_name", false, "eyes_shut", "has no attachment \"no_such_name\""},
        {"cape", "eyes_shut", false, nullptr, "no slot named \"cape\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skeleton.SetAttachment(c.slot, c.attachment), c.accepted) << c.slot << " " << c.attachment;
        // There is no picture to compare for a slot that does not exist.
        if (c.picture) {
            EXPECT_EQ(PictureOf(skeleton, c.slot), c.picture) << c.slot << " " << c.attachment;
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(AnimSkeleton, DrawListHoldsVisibleSlotsBackToFrontWithPlacementAndTint) {
    Skeleton skeleton(Data());
    skeleton.SetSkin("skin1");
    skeleton.SetAttachment("weapon", "sword");
    skeleton.FindBone("lower")->x = 10;
    skeleton.color = {1, 1, 1, 0.5f};
    skeleton.UpdateWorldTransform();

    std::vector<SkeletonDrawItem> items;
    // The first four numbers are the scaling matrix and the last two the translation, so a point
    // is scaled by 0.01 before it is moved.
    const Transform2D toWorld{0.01f, 0, 0, 0.01f, 1, 2}; // 100 skeleton units per world unit, moved by (1, 2)
    skeleton.BuildDrawList(items, toWorld);
    // The list follows the slot order of the file, which is also the drawing order: the first item
    // lies furthest back.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(*items[0].picture, "body_red");
    EXPECT_EQ(*items[1].picture, "eyes_open_red");
    EXPECT_EQ(*items[2].picture, "sword");
    // The slot colour "ffffff80" has alpha 128 / 255, and the skeleton's 0.5 halves it to about
    // 0.25.
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f * (128.0f / 255.0f)) << "skeleton alpha times slot alpha";
    EXPECT_FLOAT_EQ(items[2].color.g, 0.0f);
    EXPECT_FLOAT_EQ(items[2].color.a, 0.5f * (128.0f / 255.0f)) << "skeleton alpha times attachment alpha";

    // The sword sits 5 units along the bone at x = 10, turned a quarter: 10 long, 2 high.
    Vec2 corners[4];
    // Corner 0 is (-5, -1) in the picture. A quarter turn makes it (1, -5), the attachment's x of
    // 5 gives (6, -5) and the bone's 10 gives (16, -5). Corner 2 goes the same way from (5, 1) to
    // (-1, 5), (4, 5) and (14, 5).
    items[2].Corners(corners);
    EXPECT_NEAR(corners[0].x, 1 + 0.01f * 16, 1e-5f); // bottom-left of the picture: (-5, -1) turned
    EXPECT_NEAR(corners[0].y, 2 + 0.01f * -5, 1e-5f);
    EXPECT_NEAR(corners[2].x, 1 + 0.01f * 14, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2 + 0.01f * 5, 1e-5f);

    skeleton.color.a = 0;
    // Emptied first, so that the three items of the first call cannot hide what the second one
    // does.
    items.clear();
    skeleton.BuildDrawList(items);
    EXPECT_TRUE(items.empty()) << "fully transparent slots are not drawn";
}

} // namespace
} // namespace engine
