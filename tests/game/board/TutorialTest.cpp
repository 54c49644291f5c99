// The first levels' guide as a player meets it, headless through the pointer path: the hand, the hint and
// the highlight over the one block that may move, the first level's explanation with the game paused until
// its button is pressed, and the levels past the guide, which show nothing.
#include "game/board/Tutorial.h"
#include "engine/render/DrawList.h"
#include "game/board/BoardScene.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using board_test::BoardScene;
using board_test::DragBlock;
using engine::Vec3;

bool Shown(const engine::Node* node) {
    return node && node->ActiveInHierarchy();
}
template <class T> bool Shown(const engine::Handle<T>& c) {
    return c && Shown(c->node());
}
engine::Node* PanelOf(const engine::Handle<engine::TextMesh>& text) {
    return text->node()->Parent();
}

/// What the hand plays on its track; empty while it plays nothing.
std::string HandAnimation(const Tutorial& guide) {
    return std::string(guide.skeleton->state()->GetCurrent(0).AnimationName());
}

void ExpectHandSwipes(const Tutorial& guide, const char* animation) {
    EXPECT_TRUE(Shown(guide.skeleton));
    EXPECT_EQ(HandAnimation(guide), animation);
    EXPECT_TRUE(guide.skeleton->state()->GetCurrent(0).Loop());
}

/// Within a pixel: the block's snap still moves the labels on in the frame the game pauses.
void ExpectSamePlace(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 0.01f);
}

/// A point of the block's picture where a press reaches that block (blocks overlap on screen).
engine::Vec2 PointOn(BoardScene& scene, Slot* s) {
    const engine::Vec2 centre = scene.CentreOf(s);
    for (float dy : {0.0f, -60.0f, 60.0f, -120.0f, 120.0f})
        for (float dx : {0.0f, -80.0f, 80.0f}) {
            const engine::Vec2 at{centre.x + dx, centre.y + dy};
            if (scene.render.HitTest(at).handler == s->node()) return at;
        }
    ADD_FAILURE() << s->node()->Name() << " shows no point of its own";
    return centre;
}

void ExpectOnlyMask(const Tutorial& guide, int level) {
    for (std::size_t i = 0; i < guide.masks.size(); ++i)
        EXPECT_EQ(Shown(guide.masks[i].get()), static_cast<int>(i) == level) << "mask " << i;
}

/// The render-pixel box of what a node draws visibly (not faded out) in a frame's list.
struct PixelBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    bool Overlaps(const PixelBox& o) const {
        return any && o.any && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};
PixelBox DrawnBox(const engine::DrawList& list, const engine::Node* node) {
    PixelBox box;
    for (const engine::DrawItem& item : list.items) {
        if (item.node != node) continue;
        for (std::uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
            const SDL_Vertex& at = list.vertices[v];
            if (at.color.a < 32) continue; // a hand fading in or out hides nothing
            const float x = at.position.x, y = at.position.y;
            box.left = box.any ? std::min(box.left, x) : x;
            box.right = box.any ? std::max(box.right, x) : x;
            box.top = box.any ? std::min(box.top, y) : y;
            box.bottom = box.any ? std::max(box.bottom, y) : y;
            box.any = true;
        }
    }
    return box;
}

TEST(Tutorial, FirstLevelExplainsThePowersWithTheGamePausedUntilOk) {
    BoardScene scene(0);
    Tower* tower = scene.tower();
    Tutorial* guide = tower->tutorial.get();
    ASSERT_NE(guide, nullptr);
    Player* hero = tower->player.get();
    Slot* heroBlock = scene.Block(0);
    SlotObject* enemy = scene.Block(1)->currentObj.get();
    ASSERT_NE(enemy, nullptr);

    // Ready: the hand swipes up over block 0, which the highlight leaves bright, with the first hint below.
    EXPECT_EQ(guide->playing, 1);
    EXPECT_EQ(guide->node()->WorldPosition(), heroBlock->node()->WorldPosition());
    ExpectHandSwipes(*guide, "vuotLen");
    EXPECT_EQ(guide->contentText->text, "拖动方块让英雄进攻");
    EXPECT_TRUE(Shown(guide->contentText));
    EXPECT_EQ(guide->contentText->node()->WorldPosition(), (Vec3{0, -3, 0}));
    ExpectOnlyMask(*guide, 0);
    EXPECT_FLOAT_EQ(guide->masks[0]->WorldPosition().z,
                    heroBlock->node()->WorldPosition().z + tower->scaleRatio * 0.5f);
    EXPECT_EQ(guide->okBtn->node()->Parent()->WorldPosition(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(Shown(PanelOf(guide->damage1Text)));
    EXPECT_FALSE(Shown(PanelOf(guide->damage2Text)));
    EXPECT_FALSE(Shown(guide->arrowObj.get()));
    EXPECT_FALSE(Shown(guide->okBtn));
    const Vec3 arrowTurn = guide->arrowObj->LocalEulerAngles();

    DragBlock(scene, 0, 0.9f); // the hero's block up to the monster of 5
    ASSERT_TRUE(tower->locked) << "the move starts a turn";
    ASSERT_TRUE(scene.world.RunUntil([&] { return guide->playing == 2; }, 1))
        << "the turn's first path search";
    EXPECT_EQ(scene.world.clock().TimeScale(), 0);
    EXPECT_FALSE(Shown(guide->skeleton));
    EXPECT_EQ(HandAnimation(*guide), "");
    EXPECT_EQ(guide->contentText->text, "");
    EXPECT_EQ(guide->damage1Text->text, "10");
    EXPECT_EQ(guide->damage2Text->text, "5");
    ExpectSamePlace(PanelOf(guide->damage1Text)->WorldPosition(), hero->damageText->node()->WorldPosition());
    ExpectSamePlace(PanelOf(guide->damage2Text)->WorldPosition(), enemy->damageText->node()->WorldPosition());
    EXPECT_EQ(guide->damage1Text->sortingOrder, 2);
    EXPECT_EQ(guide->damage2Text->sortingOrder, 2);
    const double gameTime = scene.world.clock().Time();

    // The explanation unfolds on real time, one piece after another.
    struct Moment {
        float at; // real seconds since the pause began
        bool first, arrow, second, verdict, ok;
    };
    const Moment moments[] = {
        {0.25f, false, false, false, false, false}, {0.75f, true, false, false, false, false},
        {1.25f, true, true, false, false, false},   {1.75f, true, true, true, false, false},
        {2.25f, true, true, true, false, false},    {2.75f, true, true, true, true, false},
        {3.25f, true, true, true, true, false},     {3.75f, true, true, true, true, true},
    };
    float elapsed = 0;
    for (const Moment& m : moments) {
        scene.world.RunFor(m.at - elapsed);
        elapsed = m.at;
        EXPECT_EQ(Shown(PanelOf(guide->damage1Text)), m.first) << m.at;
        EXPECT_EQ(Shown(guide->arrowObj.get()), m.arrow) << m.at;
        EXPECT_EQ(Shown(PanelOf(guide->damage2Text)), m.second) << m.at;
        EXPECT_EQ(guide->contentText->text, m.verdict ? "英雄 > 敌人 => 击杀" : "") << m.at;
        EXPECT_EQ(Shown(guide->okBtn), m.ok) << m.at;
    }
    const Vec3 a = PanelOf(guide->damage1Text)->WorldPosition();
    const Vec3 b = PanelOf(guide->damage2Text)->WorldPosition();
    const Vec3 arrowAt = guide->arrowObj->WorldPosition();
    EXPECT_FLOAT_EQ(arrowAt.x, (a.x + b.x) / 2);
    EXPECT_FLOAT_EQ(arrowAt.y, (a.y + b.y) / 2);
    ASSERT_NE(a.y, b.y) << "the two labels stand at different heights";
    EXPECT_EQ(guide->arrowObj->LocalEulerAngles(), arrowTurn) << "the arrow is placed, not turned";
    // The arrow stands clear of both panels, so neither power is hidden behind it.
    engine::DrawList frame;
    scene.render.Collect(frame, false);
    const PixelBox arrow = DrawnBox(frame, guide->arrowObj.get());
    ASSERT_TRUE(arrow.any);
    EXPECT_FALSE(arrow.Overlaps(DrawnBox(frame, PanelOf(guide->damage1Text))));
    EXPECT_FALSE(arrow.Overlaps(DrawnBox(frame, PanelOf(guide->damage2Text))));

    // However long the player reads, the turn stays frozen: the hero never finishes his action.
    scene.world.RunFor(10);
    EXPECT_EQ(scene.world.clock().Time(), gameTime);
    EXPECT_TRUE(tower->wait);
    EXPECT_TRUE(tower->locked);
    EXPECT_FALSE(tower->finished);

    scene.Tap(scene.CentreOf(guide->okBtn->node()));
    EXPECT_EQ(scene.world.clock().TimeScale(), 1);
    EXPECT_EQ(guide->playing, 0);
    EXPECT_FALSE(guide->node()->ActiveSelf());
    EXPECT_FALSE(guide->masks[0]->ActiveSelf());
    ASSERT_TRUE(scene.world.RunUntil([&] { return tower->finished; }, 10));
    EXPECT_TRUE(tower->checkWin());
    EXPECT_EQ(hero->damage, 15) << "the hero beat the monster once the game ran again";
}

TEST(Tutorial, TheSwipingHandNeverCoversTheHint) {
    for (int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        BoardScene scene(level);
        const Tutorial* guide = scene.tower()->tutorial.get();
        ASSERT_EQ(guide->playing, 1);
        std::string error;
        ASSERT_TRUE(scene.render.fonts().Open(error)) << error;
        engine::DrawList frame;
        bool handSeen = false;
        // One whole swipe and a little more, frame by frame.
        for (int step = 0; step < 80; ++step) {
            scene.world.Step();
            frame.Clear();
            scene.render.Collect(frame, false);
            const PixelBox hand = DrawnBox(frame, guide->skeleton->node());
            const PixelBox hint = DrawnBox(frame, guide->contentText->node());
            ASSERT_TRUE(hint.any);
            handSeen = handSeen || hand.any;
            EXPECT_FALSE(hand.Overlaps(hint)) << "frame " << step << ": hand " << hand.top << ".."
                                              << hand.bottom << ", hint " << hint.top << ".." << hint.bottom;
        }
        EXPECT_TRUE(handSeen);
    }
}

TEST(Tutorial, OnlyTheGuidedBlockTakesAPressAndPastTheGuideEveryBlockDoes) {
    struct Case {
        int level;
        int movable; // -1: every block
        const char* hand;
    };
    const Case cases[] = {{0, 0, "vuotLen"}, {1, 1, "vuotXuong"}, {2, -1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        BoardScene scene(c.level);
        Tower* tower = scene.tower();
        Tutorial* guide = tower->tutorial.get();
        EXPECT_EQ(guide->playing, c.hand ? 1 : 0);
        EXPECT_EQ(guide->node()->ActiveSelf(), c.hand != nullptr);
        for (int i = 0; i < static_cast<int>(tower->slots.size()); ++i) {
            Slot* s = scene.Block(i);
            scene.Press(PointOn(scene, s));
            const bool accepted = c.movable < 0 || i == c.movable;
            EXPECT_EQ(s->canDrag, accepted) << "block " << i;
            // Only a press the board accepts hides the hand.
            if (c.hand) {
                EXPECT_EQ(Shown(guide->skeleton), !accepted) << "block " << i;
            }
            scene.Release();
            EXPECT_FALSE(tower->locked) << "block " << i << ": a release on the spot reaches no target";
            if (c.hand) {
                ExpectHandSwipes(*guide, c.hand);
            }
        }
    }
}

TEST(Tutorial, SecondLevelHandComesBackAfterAFruitlessReleaseAndTheGuideClosesAtTheFirstTurn) {
    BoardScene scene(1);
    Tower* tower = scene.tower();
    Tutorial* guide = tower->tutorial.get();
    Slot* guided = scene.Block(1);
    EXPECT_EQ(guide->playing, 1);
    EXPECT_EQ(guide->node()->WorldPosition(), guided->node()->WorldPosition());
    ExpectHandSwipes(*guide, "vuotXuong");
    EXPECT_EQ(guide->contentText->text, "也可以拖动任何其他块");
    EXPECT_EQ(guide->contentText->node()->WorldPosition(), (Vec3{0, -3, 0}));
    ExpectOnlyMask(*guide, 1);
    EXPECT_FALSE(Shown(guide->okBtn));

    for (int round = 0; round < 2; ++round) {
        scene.Press(PointOn(scene, guided));
        EXPECT_TRUE(guide->doing);
        EXPECT_FALSE(Shown(guide->skeleton));
        EXPECT_EQ(HandAnimation(*guide), "");
        scene.Release(); // on the spot: the sword still floats above the hero
        EXPECT_FALSE(tower->locked);
        EXPECT_FALSE(guide->doing);
        ExpectHandSwipes(*guide, "vuotXuong");
    }

    DragBlock(scene, 1, -1.9f); // the sword down to the hero
    ASSERT_TRUE(tower->locked);
    EXPECT_EQ(guide->playing, 1) << "the guide waits for the turn's first path search";
    ASSERT_TRUE(scene.world.RunUntil([&] { return guide->playing == 0; }, 1));
    EXPECT_FALSE(guide->node()->ActiveSelf());
    EXPECT_EQ(scene.world.clock().TimeScale(), 1) << "only the first level pauses";
    ASSERT_TRUE(scene.RunUntilReady(10));

    // A replay refreshes the board without opening the guide, yet block 1 is still the only one that moves.
    tower->_Replay();
    ASSERT_TRUE(scene.RunUntilReady(5));
    EXPECT_EQ(guide->playing, 0);
    EXPECT_FALSE(guide->node()->ActiveSelf());
    scene.Press(PointOn(scene, scene.Block(0)));
    EXPECT_FALSE(scene.Block(0)->canDrag);
    scene.Release();
    scene.Press(PointOn(scene, guided));
    EXPECT_TRUE(guided->canDrag);
    scene.Release();
}

TEST(Tutorial, AGuideRaisedToTheThirdLevelGivesItsHintAndOnlyItsOwnHighlight) {
    BoardScene scene(1);
    Tower* tower = scene.tower();
    Tutorial* guide = tower->tutorial.get();
    ExpectOnlyMask(*guide, 1);
    DragBlock(scene, 1, -1.9f); // the first turn closes the second level's guide with its highlight still up
    ASSERT_TRUE(scene.RunUntilReady(10));
    ASSERT_EQ(guide->playing, 0);

    // The player goes on to the third level, which this scene's guide also covers.
    guide->maxTutLevelId = 2;
    scene.game.SetPlayerLevel(2);
    tower->LoadCurrentLevel(false);
    ASSERT_TRUE(scene.RunUntilReady(5));
    EXPECT_EQ(guide->playing, 1);
    EXPECT_EQ(guide->node()->WorldPosition(), scene.Block(2)->node()->WorldPosition());
    ExpectHandSwipes(*guide, "vuotXuong");
    EXPECT_EQ(guide->contentText->text, "生命值较低的敌人会自动首先被击中");
    ExpectOnlyMask(*guide, 2);
    EXPECT_FALSE(guide->masks[1]->ActiveSelf());
    scene.Press(PointOn(scene, scene.Block(0)));
    EXPECT_FALSE(scene.Block(0)->canDrag);
    scene.Release();
    scene.Press(PointOn(scene, scene.Block(2)));
    EXPECT_TRUE(scene.Block(2)->canDrag);
    scene.Release();
}

TEST(Tutorial, LeavingTheGameDuringTheExplanationLetsTheClockRunAgain) {
    BoardScene scene(0);
    Tutorial* guide = scene.tower()->tutorial.get();
    DragBlock(scene, 0, 0.9f);
    ASSERT_TRUE(scene.world.RunUntil([&] { return guide->playing == 2; }, 1));
    ASSERT_EQ(scene.world.clock().TimeScale(), 0);
    scene.world.scenes().LoadSceneNow(kHomeScene);
    scene.world.Step();
    EXPECT_EQ(scene.world.clock().TimeScale(), 1);
}

} // namespace
