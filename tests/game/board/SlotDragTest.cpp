// Dragging blocks through the real pointer path: presses reach a block (or its occupant), the carried
// groups join and drop blocks as whole heights are crossed, the drawn height is clamped, and the release
// settles the group on the nearest whole height.
#include "game/board/BoardScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/board/Tutorial.h"
#include "game/characters/SlotObject.h"
#include "game/presentation/SoundManager.h"

#include <gtest/gtest.h>

namespace {

using board_test::BoardScene;

// A dragged block D (row 12, resting at 12) with a block B hanging under it (row 11, raised to 12), a
// block U resting on it (row 13, lowered to 12), and a block J in the row above that rests at 13. The hero
// stands apart; the top row only gives the board its height (highest height 14).
const char* kCrossings = R"({"rowDatas":[
  {"slotDatas":[{"X":-2,"characterType":1,"damage":5}]},
  {"slotDatas":[{"X":1,"startYOffset":1,"characterType":7}]},
  {"slotDatas":[{"X":2,"characterType":7}]},
  {"slotDatas":[{"X":1,"characterType":7},{"X":3,"startYOffset":-1,"characterType":7}]},
  {"slotDatas":[{"X":6,"characterType":7}]}]})";
enum { kHero, kB, kD, kJ, kU };

class Crossings : public ::testing::Test {
  protected:
    BoardScene scene{0, kCrossings};
    Slot* Get(int i) { return scene.Block(i); }

    /// Render pixels that move the drawn height by one step: the pointer's travel in world units is
    /// turned into steps through the step height and the screen ratios.
    float PixelsPerStep() {
        const GameManager* manager = GameManager::instance();
        const engine::Camera* camera = engine::Camera::Main(&scene.world);
        const float pixelsPerUnit = camera->PixelsPerUnit(scene.render.Height());
        return scene.tower()->unitHeight / 100 * manager->scaleRatio / manager->heightRatio * pixelsPerUnit;
    }
    /// Starts dragging D: a press and a first movement just past the threshold.
    void Grab(int index, float direction) {
        scene.Press(scene.CentreOf(Get(index)));
        start = scene.pointer.y;
        scene.MoveBy(-direction * 12);
        ASSERT_TRUE(Get(index)->draging);
    }
    /// Moves the pointer to `steps` height steps from where the press began (positive is up).
    void DragTo(float steps) { scene.MoveTo(start - steps * PixelsPerStep()); }
    void Settle() { scene.world.RunFor(0.7f); }

    static std::vector<Slot*> Group(std::initializer_list<Slot*> slots) { return slots; }
    float start = 0;
};

TEST_F(Crossings, UpLiftsTheBlocksRestingOnItJoinsOnTheWayAndDropsThemOnTheWayBack) {
    Grab(kD, +1);
    // The drag starts at the rest height: both groups are gathered and glow, nothing moves yet.
    EXPECT_EQ(Get(kD)->aboveNeighbors, Group({Get(kU)}));
    EXPECT_EQ(Get(kD)->belowNeighbors, Group({Get(kB)}));
    EXPECT_FLOAT_EQ(Get(kD)->dragYId, 12);

    DragTo(0.25f); // the first crossing runs at 12 and leaves the hanging block behind
    EXPECT_TRUE(Get(kD)->belowNeighbors.empty());
    EXPECT_EQ(Get(kB)->anchoredYId, 12);
    EXPECT_FALSE(Get(kB)->draging);
    EXPECT_NEAR(Get(kD)->dragYId, 12.25f, 1e-3f);
    EXPECT_FLOAT_EQ(Get(kU)->dragYId, Get(kD)->dragYId) << "the lifted block is drawn with the dragged one";

    DragTo(1.5f); // crossing 13: J, resting at 13 in the row above, joins
    EXPECT_EQ(Get(kD)->aboveNeighbors, Group({Get(kJ), Get(kU)}));
    EXPECT_EQ(Get(kJ)->currentYId, 13);
    EXPECT_EQ(Get(kD)->currentYId, 13);

    DragTo(5); // far above the board: drawn a quarter step above the highest height
    EXPECT_FLOAT_EQ(Get(kD)->dragYId, 14.25f);
    EXPECT_EQ(Get(kD)->currentYId, 14);
    EXPECT_EQ(Get(kJ)->currentYId, 14);
    EXPECT_FLOAT_EQ(Get(kJ)->node()->LocalPosition().y, Get(kJ)->YAtHeight(14.25f));

    DragTo(0.4f); // back down: J is dropped where it rests, at 13
    EXPECT_EQ(Get(kD)->aboveNeighbors, Group({Get(kU)}));
    EXPECT_EQ(Get(kJ)->anchoredYId, 13);
    EXPECT_EQ(Get(kJ)->currentYId, 13);
    EXPECT_FLOAT_EQ(Get(kJ)->node()->LocalPosition().y, Get(kJ)->YAtHeight(13));
    EXPECT_EQ(Get(kD)->currentYId, 13) << "after a step down the touching height is one above the floor";

    scene.Release(); // drawn at 12.4: the group settles on 12
    Settle();
    for (int i : {kD, kU}) {
        EXPECT_EQ(Get(i)->anchoredYId, 12) << i;
        EXPECT_EQ(Get(i)->currentYId, 12) << i;
        EXPECT_FLOAT_EQ(Get(i)->dragYId, 12) << i;
        EXPECT_FLOAT_EQ(Get(i)->node()->LocalPosition().y, Get(i)->YAtHeight(12)) << i;
    }
    EXPECT_EQ(Get(kJ)->anchoredYId, 13);
    EXPECT_EQ(Get(kB)->anchoredYId, 12);
}

TEST_F(Crossings, DownPushesTheHangingBlocksAndLeavesTheRestingOnes) {
    Grab(kD, -1);
    DragTo(-0.25f); // crossing 12 going down: the resting block stays
    EXPECT_TRUE(Get(kD)->aboveNeighbors.empty());
    EXPECT_EQ(Get(kD)->belowNeighbors, Group({Get(kB)}));
    EXPECT_EQ(Get(kU)->anchoredYId, 12);
    DragTo(-1.6f);
    EXPECT_EQ(Get(kB)->currentYId, 11);
    EXPECT_FLOAT_EQ(Get(kB)->dragYId, Get(kD)->dragYId);
    scene.Release(); // drawn at 10.4
    Settle();
    EXPECT_EQ(Get(kD)->anchoredYId, 10);
    EXPECT_EQ(Get(kB)->anchoredYId, 10);
    EXPECT_EQ(Get(kU)->anchoredYId, 12);
    EXPECT_FLOAT_EQ(Get(kB)->node()->LocalPosition().y, Get(kB)->YAtHeight(10));
}

TEST_F(Crossings, ReleaseSettlesOnTheNearestHeightWithinTheBoard) {
    struct Case {
        float steps;
        int settled;
    };
    for (Case c : {Case{0.6f, 13}, Case{-0.4f, 12}, Case{-5, 10}, Case{1.3f, 13}}) {
        Grab(kD, c.steps > 0 ? 1 : -1);
        DragTo(c.steps);
        scene.Release();
        Settle();
        EXPECT_EQ(Get(kD)->anchoredYId, c.settled) << c.steps;
        EXPECT_FLOAT_EQ(Get(kD)->dragYId, static_cast<float>(c.settled)) << c.steps;
        // Back to the rest height for the next case.
        const float steps = 12.0f - static_cast<float>(c.settled);
        if (steps != 0) {
            Grab(kD, steps > 0 ? 1 : -1);
            DragTo(steps);
            scene.Release();
            Settle();
        }
        ASSERT_EQ(Get(kD)->anchoredYId, 12);
    }
}

TEST_F(Crossings, ATapLeavesTheBlocksItCarriedBeforeWhereTheyNowStand) {
    Grab(kD, +1);
    DragTo(1.2f); // D lifts U and meets J at 13
    scene.Release();
    Settle();
    ASSERT_EQ(Get(kU)->anchoredYId, 13);
    // U alone up to 14: the first crossing leaves D, which it rested on, behind.
    Grab(kU, +1);
    DragTo(1.2f);
    scene.Release();
    Settle();
    ASSERT_EQ(Get(kU)->anchoredYId, 14);
    ASSERT_EQ(Get(kD)->anchoredYId, 13);

    scene.Press(scene.CentreOf(Get(kD))); // a tap on D: no drag starts
    scene.Release();
    Settle();
    EXPECT_EQ(Get(kD)->anchoredYId, 13);
    EXPECT_EQ(Get(kU)->anchoredYId, 14)
        << "the block D carried last time stays where the player put it since";
    EXPECT_EQ(Get(kU)->currentYId, 14);
    EXPECT_FLOAT_EQ(Get(kU)->node()->LocalPosition().y, Get(kU)->YAtHeight(14));
    EXPECT_EQ(Get(kJ)->anchoredYId, 13);
}

// Voices that began `clip` in the frame just run.
int Started(const Slot::Clip& clip) {
    int n = 0;
    for (const auto& voice : SoundManager::instance()->asPool)
        if (const engine::AudioSource* v = voice.get();
            v && v->clip == clip && v->IsPlaying() && v->Time() < 1.5f / 60)
            ++n;
    return n;
}

TEST_F(Crossings, TheTapSoundStartsTheDragAndTheMatchSoundFollowsTheGroupInTheWayOfMovement) {
    Slot* d = Get(kD);
    scene.Press(scene.CentreOf(d));
    start = scene.pointer.y;
    EXPECT_EQ(Started(d->tapClip), 0) << "a press alone is silent";
    scene.MoveBy(-12);
    EXPECT_EQ(Started(d->tapClip), 1) << "the drag begins";
    EXPECT_TRUE(d->dragAS->IsPlaying());

    struct Step {
        float steps;
        int match;
        const char* what;
    };
    for (Step s : {Step{0.25f, 0, "the hanging block is left behind: the lifted group is unchanged"},
                   Step{0.75f, 0, "no whole height crossed"}, Step{1.5f, 1, "J joins the lifted group at 13"},
                   Step{1.8f, 0, "no whole height crossed"},
                   Step{0.4f, 0, "J is dropped on the way down: the pushed group is unchanged"}}) {
        DragTo(s.steps);
        EXPECT_EQ(Started(d->surfaceMatchClip), s.match) << s.what;
        EXPECT_EQ(Started(d->tapClip), 0) << s.what;
    }
    EXPECT_GT(d->dragAS->Volume(), 0) << "the sliding sound follows the block's speed";
    scene.Release();
    Settle();
    EXPECT_FALSE(d->dragAS->IsPlaying()) << "the snap ends the sliding sound";
    EXPECT_EQ(d->dragAS->Volume(), 0);
}

TEST_F(Crossings, SnapOvershootsAndComesBack) {
    Grab(kD, +1);
    DragTo(0.8f);
    scene.Release(); // settles on 13 with an out-back snap over 0.5 s
    float highest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        scene.world.Step();
        highest = std::max(highest, Get(kD)->dragYId);
    }
    EXPECT_GT(highest, 13.0f);
    EXPECT_FLOAT_EQ(Get(kD)->dragYId, 13);
}

TEST(SlotDrag, PressWithoutMovementGlowsAndStillLooksForTargets) {
    // The monster already touches the hero's block: any release of a block starts a turn.
    BoardScene scene(0, R"({"rowDatas":[{"slotDatas":[{"X":0,"characterType":1,"damage":5}]},
                                        {"slotDatas":[{"X":1,"startYOffset":-1,"characterType":0,"damage":2}]}]})");
    Slot* hero = scene.Block(0);
    scene.Press(scene.CentreOf(hero));
    scene.world.RunFor(0.3f);
    EXPECT_NEAR(hero->glowSR->color.a, 1, 1e-3f);
    scene.Release();
    EXPECT_TRUE(scene.tower()->locked) << "the release ran the target search and a turn began";
    scene.world.RunFor(0.3f);
    EXPECT_NEAR(hero->glowSR->color.a, 0, 1e-3f);
    EXPECT_EQ(hero->anchoredYId, 10);
}

TEST(SlotDrag, PressesThroughTheOccupantReachItsBlockAndALockedBoardRefusesThem) {
    BoardScene scene(2);
    Slot* hero = scene.Block(0);
    scene.Press(scene.CentreOf(hero) + engine::Vec2{0, -60}); // on the hero's picture
    EXPECT_TRUE(hero->canDrag);
    scene.Release();
    scene.world.RunFor(0.6f);

    scene.tower()->Lock(true);
    scene.Press(scene.CentreOf(hero));
    EXPECT_FALSE(hero->canDrag);
    scene.MoveBy(-200);
    EXPECT_FALSE(hero->draging);
    scene.Release();
    EXPECT_EQ(hero->anchoredYId, 10);
}

TEST(SlotDrag, TutorialLevelsLetOnlyTheirOwnBlockMove) {
    struct Case {
        int level;
        int movable;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}}) {
        BoardScene scene(c.level);
        for (int i = 0; i < static_cast<int>(scene.tower()->slots.size()); ++i) {
            scene.Press(scene.CentreOf(scene.Block(i)));
            EXPECT_EQ(scene.Block(i)->canDrag, i == c.movable) << "level " << c.level << " block " << i;
            scene.Release();
            scene.world.RunFor(0.6f);
            ASSERT_TRUE(scene.RunUntilReady(10));
        }
    }
    BoardScene free(2);
    EXPECT_EQ(free.tower()->tutorial->maxTutLevelId, 1);
    free.Press(free.CentreOf(free.Block(2)));
    EXPECT_TRUE(free.Block(2)->canDrag) << "past the tutorial every block moves";
}

} // namespace
