// The board as a player meets it, headless through the pointer path: the layout of a level, the rise and
// the moment it becomes playable, turns that visit the hero's targets in order, the replay refresh that
// renews only what changed, reuse of blocks and occupants, and the first five levels played to their end.
#include "game/board/BoardScene.h"

#include "engine/render/Camera.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/characters/SlotObject.h"
#include "game/characters/SlotObjectPool.h"
#include "game/presentation/SoundManager.h"

#include <gtest/gtest.h>

namespace {

using board_test::BoardScene;
using board_test::DragBlock;

/// Runs the turn the last release started until the board takes drags again, or the level ended. The
/// first level's first turn waits, paused, for the player to read the tutorial and press its button.
void FinishTurn(BoardScene& scene) {
    auto over = [&] { return scene.tower()->finished || !scene.tower()->locked; };
    scene.world.RunUntil([&] { return over() || scene.TutorialOkShown(); }, 20);
    if (engine::Node* ok = scene.TutorialOkShown()) {
        scene.Tap(scene.CentreOf(ok));
        scene.world.RunUntil(over, 20);
    }
}

int Power(const Player* hero) {
    return hero->damage;
}

TEST(BoardPlay, LaysOutTheLevelAndBecomesPlayableAfterItsBlocksRose) {
    BoardScene scene(2);
    Tower* tower = scene.tower();
    ASSERT_EQ(tower->slots.size(), 3u);
    EXPECT_EQ(scene.world.FindNode("Board/BoardSpace/Tower/slot 1 1"), tower->slots[2]->node());
    EXPECT_EQ(tower->levelText->text, "关卡 3");
    EXPECT_FLOAT_EQ(tower->unitHeight, 184);
    EXPECT_EQ(tower->highestY, 11);
    // Columns -1..1 over two rows: x from -127.5 to 172.5, so the board scales to 1200 / 600, capped.
    EXPECT_FLOAT_EQ(tower->scaleRatio, 1.5f);
    EXPECT_FLOAT_EQ(tower->node()->LocalPosition().x, -1.5f * (-127.5f + 172.5f) / 2);
    EXPECT_FLOAT_EQ(tower->node()->LocalPosition().y, -184);
    EXPECT_EQ(tower->playerSlot, tower->slots[0]);
    EXPECT_EQ(tower->slots[0]->currentObj.get(), tower->player.get());
    for (Slot* s : tower->slots) {
        EXPECT_EQ(s->node()->LocalPosition(), s->originPosition) << s->node()->Name() << " rose into place";
        EXPECT_EQ(s->spriteRenderer->sprite, tower->towerSprites[static_cast<std::size_t>(tower->towerId)]);
    }
    EXPECT_EQ(tower->slots[1]->currentObj->damageText->text, "2");
    EXPECT_EQ(tower->slots[2]->currentObj->damageText->text, "6");
}

TEST(BoardPlay, BlocksRiseInTopRowFirstAndTheBoardUnlocksAtItsReadyTime) {
    BoardScene scene(2);
    Tower* tower = scene.tower();
    // Lay the same level out again from scratch: a record that differs only in where it came from.
    LevelData record = *tower->levelData;
    tower->SetData(record, 77);
    EXPECT_TRUE(tower->finished);
    std::vector<float> startY;
    for (Slot* s : tower->slots)
        startY.push_back(s->node()->LocalPosition().y);
    EXPECT_FLOAT_EQ(startY[0], tower->slots[0]->originPosition.y - 3 * tower->rowOffset)
        << "entry: lowered by row - 7 rows";
    // Entry orders: the top row (blocks 1 and 2) first, then the bottom row; 0.15 s apart.
    scene.world.RunFor(0.1f);
    EXPECT_NE(tower->slots[1]->node()->LocalPosition().y, startY[1]) << "order 0 rises at once";
    EXPECT_EQ(tower->slots[2]->node()->LocalPosition().y, startY[2]) << "order 1 waits 0.15 s";
    EXPECT_EQ(tower->slots[0]->node()->LocalPosition().y, startY[0]) << "order 2 waits 0.3 s";
    // Ready 3 x 0.125 + 0.9 = 1.275 s after the layout (77 frames of 1/60 s).
    scene.world.Step(76 - 6);
    EXPECT_TRUE(tower->finished);
    scene.world.Step(1);
    EXPECT_FALSE(tower->finished);
    EXPECT_FALSE(tower->locked);
    EXPECT_EQ(tower->levelText->text, "关卡 78");
}

TEST(BoardPlay, TurnVisitsTheWeakerMonsterFirstAndEndsInTheLastTargetsBlock) {
    BoardScene scene(2);
    Tower* tower = scene.tower();
    Player* hero = tower->player.get();
    Slot* weak = scene.Block(1);
    Slot* strong = scene.Block(2);
    DragBlock(scene, 0, 0.9f); // the hero's block up to 11: both monsters touch it
    EXPECT_TRUE(tower->locked);
    EXPECT_EQ(tower->surfaceTargets, (std::vector<Slot*>{weak, strong}));
    EXPECT_EQ(tower->surfaceMonsterCount, 2);
    scene.world.RunUntil([&] { return weak->currentObj.get() == nullptr; }, 5);
    EXPECT_NE(strong->currentObj.get(), nullptr) << "the monster of 2 fell first";
    // Its power flies to the hero and is added when the number lands, before the next fight.
    EXPECT_EQ(Power(hero), 5);
    scene.world.RunFor(0.5f);
    EXPECT_EQ(Power(hero), 7);
    EXPECT_NE(strong->currentObj.get(), nullptr);
    scene.world.RunUntil([&] { return strong->currentObj.get() == hero; }, 10);
    EXPECT_EQ(Power(hero), 13);
    EXPECT_EQ(tower->playerSlot, strong) << "the hero settled in the block of his last target";
    FinishTurn(scene);
    EXPECT_TRUE(tower->finished) << "no monster is left: the level is won";
    EXPECT_EQ(GameManager::instance()->playerData.CurrentLevelId(), 3);
}

TEST(BoardPlay, ReleaseWithoutTargetStartsNoTurn) {
    BoardScene scene(3);
    DragBlock(scene, 2, -0.1f); // the princess's block, barely moved: nothing touches the hero
    EXPECT_FALSE(scene.tower()->locked);
    EXPECT_TRUE(scene.tower()->surfaceTargets.empty());
}

TEST(BoardPlay, ReplayRenewsOnlyTheChangedBlocksAndMakesNoNewObjects) {
    BoardScene scene(3);
    Tower* tower = scene.tower();
    const int style = tower->towerId;
    DragBlock(scene, 0, 0.9f); // the hero beats the monster of 3 and moves into its block
    FinishTurn(scene);
    ASSERT_FALSE(tower->finished);
    ASSERT_EQ(tower->playerSlot, scene.Block(1));
    std::vector<std::size_t> made;
    for (const auto& pool : tower->slotObjPools)
        made.push_back(pool->Made());
    const std::size_t blocks = tower->slotPool.size();
    Slot* princessBlock = scene.Block(2);
    const engine::Vec3 princessAt = princessBlock->node()->LocalPosition();
    EXPECT_FALSE(princessBlock->StatusChanged());
    EXPECT_TRUE(scene.Block(0)->StatusChanged());
    EXPECT_TRUE(scene.Block(1)->StatusChanged());

    tower->_Replay();
    EXPECT_TRUE(tower->locked);
    EXPECT_EQ(tower->failCount, 1);
    bool princessMoved = false;
    for (int frame = 0; frame < 60; ++frame) {
        scene.world.Step();
        princessMoved = princessMoved || princessBlock->node()->LocalPosition() != princessAt;
    }
    EXPECT_FALSE(princessMoved);
    // While the board renews, lower rows are drawn over higher ones, the unchanged blocks as well.
    for (Slot* s : tower->slots)
        EXPECT_EQ(s->sortingGroup->sortingOrder, 20 - s->originPositionID.y) << s->node()->Name();
    // Two renewals 0.124 s apart, the last one over 2.4 s: ready 2.524 s after the replay.
    ASSERT_TRUE(scene.RunUntilReady(4));
    EXPECT_EQ(tower->towerId, style);
    EXPECT_EQ(tower->playerSlot, scene.Block(0));
    EXPECT_EQ(scene.Block(0)->currentObj.get(), tower->player.get());
    EXPECT_EQ(scene.Block(0)->currentYId, 10);
    EXPECT_EQ(Power(tower->player.get()), 4);
    ASSERT_NE(scene.Block(1)->currentObj.get(), nullptr);
    EXPECT_EQ(scene.Block(1)->currentObj->damage, 3);
    EXPECT_EQ(scene.Block(1)->currentObj->damageText->text, "3");
    EXPECT_FALSE(scene.Block(1)->StatusChanged());
    EXPECT_EQ(tower->slotPool.size(), blocks);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(tower->slotObjPools[i]->Made(), made[i]) << i;
    for (Slot* s : tower->slots)
        EXPECT_EQ(s->sortingGroup->sortingOrder, 0) << s->node()->Name();
}

TEST(BoardPlay, MusicChangesOnlyBetweenTheFirstStyleAndTheOthers) {
    BoardScene scene(2);
    Tower* tower = scene.tower();
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(tower->musicClips, tower->egyptClips);
    const std::vector<Slot::Clip> untouched;
    int level = 2;
    auto layOut = [&](int style) {
        sound->bgClips = untouched;
        tower->towerId = style;
        level = level == 3 ? 4 : 3;
        tower->SetData(*LoadLevelData(level), level);
        ASSERT_TRUE(scene.RunUntilReady(5));
    };
    layOut(1); // whatever style the scene opened with, the music of the other styles plays now
    struct Case {
        int style;
        const std::vector<Slot::Clip>* starts; ///< the set the layout starts, or none
    };
    for (Case c : {Case{0, &tower->egyptClips}, Case{3, &tower->musicClips}, Case{1, nullptr},
                   Case{4, nullptr}, Case{0, &tower->egyptClips}, Case{0, nullptr}}) {
        layOut(c.style);
        EXPECT_EQ(*sound->bgClips, c.starts ? *c.starts : untouched) << "style " << c.style;
    }
}

TEST(BoardPlay, SmallerLevelsReuseBlocksAndOccupants) {
    BoardScene scene(4);
    Tower* tower = scene.tower();
    const std::size_t blocks = tower->slotPool.size();
    std::size_t occupants = 0;
    for (const auto& pool : tower->slotObjPools)
        occupants += pool->Made();
    for (int level : {0, 2, 3}) {
        tower->SetData(*LoadLevelData(level), level);
        ASSERT_TRUE(scene.RunUntilReady(5));
    }
    std::size_t after = 0;
    for (const auto& pool : tower->slotObjPools)
        after += pool->Made();
    EXPECT_EQ(tower->slotPool.size(), blocks);
    EXPECT_EQ(after, occupants + 1) << "only the princess, whom level 4 had not, is new";
    for (Slot* s : tower->slotPool) {
        const bool onBoard = std::find(tower->slots.begin(), tower->slots.end(), s) != tower->slots.end();
        EXPECT_EQ(s->node()->ActiveSelf(), onBoard) << "blocks not on the board are hidden";
    }
}

// Every first level, played through the pointer with its intended moves, ends in a victory that raises
// the player's level.
TEST(BoardPlay, FirstLevelsCanBeWon) {
    struct Move {
        int block;
        float steps;
    };
    struct Case {
        int level;
        std::vector<Move> moves;
        int heroPower;
    };
    const Case cases[] = {
        {0, {{0, 0.9f}}, 15},           {1, {{1, -1.9f}, {1, 1.9f}}, 19}, {2, {{0, 0.9f}}, 13},
        {3, {{0, 0.9f}, {1, 0.9f}}, 5}, {4, {{2, -0.9f}, {1, 1.9f}}, 17},
    };
    for (const Case& c : cases) {
        BoardScene scene(c.level);
        for (const Move& m : c.moves) {
            ASSERT_FALSE(scene.tower()->finished) << "level " << c.level;
            DragBlock(scene, m.block, m.steps);
            EXPECT_TRUE(scene.tower()->locked) << "level " << c.level << ": the move starts a turn";
            FinishTurn(scene);
        }
        EXPECT_TRUE(scene.tower()->finished) << "level " << c.level;
        EXPECT_TRUE(scene.tower()->checkWin()) << "level " << c.level;
        EXPECT_EQ(Power(scene.tower()->player.get()), c.heroPower) << "level " << c.level;
        EXPECT_EQ(GameManager::instance()->playerData.CurrentLevelId(), c.level + 1) << "level " << c.level;
    }
}

} // namespace
