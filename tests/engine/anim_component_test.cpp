// The skeleton component in a world: advancing in the Animation stage, speed, drawing place, copies.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonJson.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

// The tests' numbers come from here. The hand bone rests at (50, 100), "attack" moves it 20 units
// along x in 0.5 s and has its "hit" key at 0.25 s, so at 60 frames a second the hit falls on
// frame 15 and the end on frame 30. The "body" attachment exists only in skin1, and the weapon
// slot starts empty.
constexpr const char* File = R"({
  "bones": [ { "name": "root" }, { "name": "hand", "parent": "root", "x": 50, "y": 100 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" }, { "name": "weapon", "bone": "hand" } ],
  "skins": [
    { "name": "default", "attachments": { "weapon": { "sword": { "width": 40, "height": 10 } } } },
    { "name": "skin1", "attachments": { "body": { "body": { "path": "body1", "y": 50, "width": 60, "height": 100 } } } }
  ],
  "events": { "hit": {} },
  "animations": {
    "attack": { "bones": { "hand": { "translate": [ { "x": 0 }, { "time": 0.5, "x": 20 } ] } },
                "events": [ { "time": 0.25, "name": "hit" } ] }
  }
})";

// Parses anew on each call, so two calls give two separate data objects. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void; after a failed parse the null
// pointer goes on to the caller.
std::shared_ptr<const SkeletonData> Data() {
    std::string error;
    auto data = SkeletonJson::Parse(File, "component.json", &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// The member order matters: node is made from world and anim from node by their initialisers. The
// listener captures this, so a Scene must stay where it was built.
struct Scene {
    spire_test::TestWorld world;
    Node* node = world.CreateNode("hero");
    SkeletonAnimation* anim = node->AddComponent<SkeletonAnimation>();
    // Clock frames at which the hit and the completion were last heard; 0 means not heard at all.
    std::uint64_t hitFrame = 0, completeFrame = 0;

    Scene() {
        anim->SetSkeletonData(Data());
        // Added after SetSkeletonData because setting data brings a new animation state without
        // listeners; the other way round, this one would be lost.
        anim->AddListener([this](const AnimationStateEvent& e) {
            if (e.type == AnimationEventType::Event) hitFrame = world.clock().FrameCount();
            if (e.type == AnimationEventType::Complete) completeFrame = world.clock().FrameCount();
        });
    }
};

TEST(AnimComponent, AdvancesEachFrameByGameTimeTimesItsOwnSpeed) {
    // The frames follow from the key time divided by the product of both scales: at 1 x 0.5 the
    // hit comes at 0.25 s / (0.5 / 60 s) = frame 30. Unscaled time leaves out the clock's scale,
    // so a clock scale of 0 still gives 15 and 30. A negative own scale stands still instead of
    // playing backwards.
    struct Case {
        float clockScale, ownScale;
        bool unscaled;
        std::uint64_t hitFrame, completeFrame; // 0: not within the run
    } cases[] = {
        {1, 1, false, 15, 30}, {0.5f, 2, false, 15, 30}, {1, 0.5f, false, 30, 60},
        {0, 1, false, 0, 0},   {0, 1, true, 15, 30},     {1, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, so the frame count starts over and no hit is left from the
        // case before.
        Scene s;
        s.world.clock().SetTimeScale(c.clockScale);
        s.anim->timeScale = c.ownScale;
        s.anim->useUnscaledTime = c.unscaled;
        s.anim->SetAnimation(0, "attack", false);
        // 90 frames leave room for the slowest moving case, which completes at frame 60.
        s.world.Step(90);
        EXPECT_EQ(s.hitFrame, c.hitFrame) << c.clockScale << " x " << c.ownScale;
        EXPECT_EQ(s.completeFrame, c.completeFrame) << c.clockScale << " x " << c.ownScale;
    }
}

TEST(AnimComponent, InactiveCharactersStandStill) {
    Scene s;
    s.anim->SetAnimation(0, "attack", false);
    s.world.Step(10);
    s.node->SetActive(false);
    s.world.Step(30);
    // Had playback gone on while the node was inactive, the hit would have come at frame 15 of
    // these 40.
    EXPECT_EQ(s.hitFrame, 0u);
    s.node->SetActive(true);
    s.world.Step(5);
    // The clock counts the 30 inactive frames too, so the 15th played frame is clock frame 10 + 30
    // + 5 = 45.
    EXPECT_EQ(s.hitFrame, 45u) << "15 frames of play: 10 before, 5 after";
}

TEST(AnimComponent, DrawListAndBonesFollowTheNode) {
    Scene s;
    s.anim->SetSkin("skin1");
    s.anim->SetAttachment("weapon", "sword");
    s.node->SetLocalPosition({2, 3, 0});
    s.node->SetLocalScale({-1, 1, 1}); // looking left
    s.anim->SetAnimation(0, "attack", false);
    s.world.Step(30); // the hand has moved 20 units along x

    // In skeleton units the hand is at (50 + 20, 100). At the default 100 units per world unit
    // that is (0.70, 1.00); the node's x scale of -1 turns 0.70 into -0.70 before its position (2,
    // 3) is added.
    const Vec3 hand = s.anim->BoneWorldPosition("hand");
    EXPECT_NEAR(hand.x, 2 - 0.70f, 1e-5f);
    EXPECT_NEAR(hand.y, 3 + 1.00f, 1e-5f);

    std::vector<SkeletonDrawItem> items;
    s.anim->BuildDrawList(items);
    // The items come in slot order, body before weapon. The sword is found although skin1 has
    // none, because the default skin is searched as well.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(*items[0].picture, "body1");
    // The sword has no "path" in the file, so its attachment name serves as the picture name.
    EXPECT_EQ(*items[1].picture, "sword");
    Vec2 corners[4];
    // Corner 0 is the picture's bottom left and corner 2 its top right. The picture's centre is 50
    // units up, so its bottom left is (-30, 0) in skeleton units; mirrored and placed, that is
    // (2.30, 3), to the right of the node.
    items[0].Corners(corners); // 60 x 100 picture standing on the root, mirrored
    EXPECT_NEAR(corners[0].x, 2 + 0.30f, 1e-5f);
    EXPECT_NEAR(corners[0].y, 3, 1e-5f);
    EXPECT_NEAR(corners[2].x, 2 - 0.30f, 1e-5f);
    EXPECT_NEAR(corners[2].y, 4, 1e-5f);
}

TEST(AnimComponent, CopiesShareTheDataAndTheLookButNotThePlayback) {
    Scene s;
    s.anim->SetSkin("skin1");
    s.anim->SetAttachment("weapon", "sword");
    s.anim->scale = 0.02f;
    s.anim->SetAnimation(0, "attack", true);
    // Lets the original get some frames into its animation, so that the empty track of the copy
    // below is a real difference.
    s.world.Step(3);

    Node* copyNode = s.world.Instantiate(*s.node);
    auto* copy = copyNode->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, s.anim);
    // Compares addresses: both skeletons must refer to one data object, not to equal copies.
    EXPECT_EQ(&copy->skeleton()->Data(), &s.anim->skeleton()->Data());
    EXPECT_EQ(copy->skeleton()->GetSkin()->Name(), "skin1");
    EXPECT_EQ(copy->skeleton()->FindSlot("weapon")->attachment->name, "sword");
    EXPECT_FLOAT_EQ(copy->scale, 0.02f);
    EXPECT_TRUE(copy->state()->GetCurrent(0).IsEmpty());

    s.world.Step(30);
    // The looping original is at frame 33 here and its next hit would come at frame 45, so 15
    // still stands. A copy that restarted "attack" and reported to this listener would have
    // overwritten it with 18.
    EXPECT_EQ(s.hitFrame, 15u) << "the copy has no listener of the original's, and plays nothing";
}

TEST(AnimComponent, ListenersMayReplaceTheSkeletonWhileTheyAreCalled) {
    Scene s;
    int calls = 0;
    // Scene's own listener was added first and so hears the hit before this one replaces the
    // state; hitFrame below relies on that order.
    s.anim->AddListener([&](const AnimationStateEvent& e) {
        ++calls;
        // Replaces the animation state from inside one of its own callbacks, so delivery has to
        // cope with its state being swapped while the call is still running.
        if (e.type == AnimationEventType::Event) s.anim->SetSkeletonData(Data()); // a fresh character
    });
    s.anim->SetAnimation(0, "attack", false);
    s.world.Step(20);
    EXPECT_EQ(s.hitFrame, 15u);
    EXPECT_EQ(calls, 2) << "start and hit; the new state plays nothing and has no listeners";
    EXPECT_TRUE(s.anim->state()->GetCurrent(0).IsEmpty());
}

TEST(AnimComponent, DrawsItsSlotsThroughTheRenderer) {
    Scene s;
    // The pictures come from an asset folder of this test: body1 exists, sword does not (skipped).
    const auto root = s.world.DataDir() / "assets";
    std::filesystem::create_directories(root / "art");
    // 6 x 10 pixels against 60 x 100 in the skeleton file, so the corners checked below show that
    // the drawn size comes from the attachment and not from the image.
    const auto picture = Picture::Solid(6, 10, 0xff0000ffu, "body1");
    ASSERT_EQ(IMG_SavePNG(picture->Surface(), (root / "art" / "body1.png").c_str()), 0) << SDL_GetError();
    // The roots and the picture cache are shared by the whole process. Clearing the cache makes
    // the lookups below start from this test's folder.
    Resources::SetRoots({root});
    Pictures::Clear();
    LogCapture log;

    RenderSystem rs(s.world);
    Node* camera = s.world.CreateNode("camera");
    camera->SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    s.anim->SetSkin("skin1");
    s.anim->SetAttachment("weapon", "sword");
    s.node->SetLocalPosition({1, 0, 0});
    s.world.Step(1);

    DrawList list;
    rs.Collect(list, false);
    // Put back before the ASSERT below: a failed ASSERT leaves the test at once, and later tests
    // would then run with this folder as their root.
    Resources::SetRoots({});
    Pictures::Clear();
    ASSERT_EQ(list.items.size(), 1u) << log.Text();
    const DrawItem& body = list.items[0];
    EXPECT_EQ(body.node, s.node);
    // 60 x 100 units standing on the node at (1, 0): world x 0.7..1.3, y 0..1; 100 pixels per unit
    // around the centre of a 1080 x 1920 render, y down.
    EXPECT_NEAR(body.corners[0], 540 + 70, 1e-3f); // top left
    // The corners are stored as x, y pairs, so entries 0 and 1 are the first corner and 4 and 5
    // the third. Here the first is the top left on screen: world y 1 lies 100 pixels above the
    // centre line, at 960 - 100 = 860.
    EXPECT_NEAR(body.corners[1], 960 - 100, 1e-3f);
    EXPECT_NEAR(body.corners[4], 540 + 130, 1e-3f); // bottom right
    EXPECT_NEAR(body.corners[5], 960, 1e-3f);
    EXPECT_TRUE(log.Contains("sword")) << "the missing picture is reported";
}

TEST(AnimComponent, WithoutDataEverythingIsRefusedQuietlyForThePlayer) {
    LogCapture log;
    spire_test::TestWorld world;
    // Load and SetSkeletonData have not been called, so each call below meets a component without
    // a skeleton and must answer with an empty handle, false or zero.
    auto* anim = world.CreateNode("empty")->AddComponent<SkeletonAnimation>();
    EXPECT_TRUE(anim->SetAnimation(0, "idle", true).IsEmpty());
    EXPECT_FALSE(anim->SetSkin("skin1"));
    EXPECT_EQ(anim->AnimationDuration("idle"), 0.0f);
    SkeletonDataCache cache;
    EXPECT_FALSE(anim->Load("skeletons/no_such_character", cache));
    // The name was passed without an extension; the message shows that Load adds ".json" to it.
    EXPECT_TRUE(log.Contains("skeletons/no_such_character.json")) << log.Text();
    // No check follows: getting through two frames without a skeleton is what is tested.
    world.Step(2);
}

} // namespace
} // namespace engine
