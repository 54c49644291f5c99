// The occupants of the blocks as a player meets them, headless through the pointer path on small levels of
// their own: thorns and healers acting on the hero walking over them and re-arming once he has gone, a
// wall breaking, items taken, a monster of negative power, a monster that beats the hero and a thorn that
// ends him, an arrow's wound on monsters, and the princess freed and happy.
#include "game/board/BoardScene.h"

#include "engine/anim/SkeletonAnimation.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/Enemy.h"
#include "game/characters/HealerStation.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/PickupItem.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/characters/SlotObjectPool.h"
#include "game/characters/Thorn.h"
#include "game/characters/WallDirt.h"
#include "game/characters/WoundedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using board_test::BoardScene;

using board_test::DragBlock;

// A fraction of a step snaps back where it was and still ends a move: the hero goes for what already
// touches him.
constexpr float kNudge = 0.1f;

bool TurnOver(const BoardScene& scene) {
    return scene.tower()->finished || !scene.tower()->locked;
}

template <class T> T* TrapOf(BoardScene& scene, int block) {
    return dynamic_cast<T*>(scene.Block(block)->trap.get());
}
template <class T> T* OccupantOf(BoardScene& scene, int block) {
    return dynamic_cast<T*>(scene.Block(block)->currentObj.get());
}

std::string_view Playing(const engine::SkeletonAnimation* body, int track) {
    return body->state()->GetCurrent(track).AnimationName();
}

// A thorn between the hero and two monsters. The second monster's block stands a step too low until the
// second move raises it, so each turn takes the hero over the thorn once.
constexpr const char* kThornLevel = R"({"rowDatas": [
  {"slotDatas": [{"X": -1, "startYOffset": 1, "characterType": 1, "damage": 10, "shield": 2},
                 {"X": 1, "characterType": 0, "Id": 1, "damage": 4}]},
  {"slotDatas": [{"X": 0, "characterType": 6, "damage": 5}]},
  {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 0, "damage": 3}]}
]})";

TEST(Occupants, ThornStrikesOncePerPassAndReArmsWhenTheHeroHasGoneAway) {
    BoardScene scene(board_test::kTestLevel, kThornLevel);
    Tower* tower = scene.tower();
    Player* hero = tower->player.get();
    Thorn* thorn = TrapOf<Thorn>(scene, 2);
    ASSERT_NE(thorn, nullptr);
    EXPECT_EQ(scene.Block(2)->currentObj.get(), nullptr) << "a thorn lies in its block as the trap";
    EXPECT_EQ(thorn->damage, -5);
    EXPECT_EQ(thorn->damageText->text, "-5");

    // Each move: the frames in which the thorn strikes, and the hero's numbers just before each strike.
    auto playTurn = [&](int block, float steps) -> int {
        DragBlock(scene, block, steps);
        EXPECT_TRUE(tower->locked) << "the move starts a turn";
        int strikes = 0;
        bool wasAttacked = thorn->attacked;
        int power = hero->damage, shield = hero->shield;
        while (!TurnOver(scene)) {
            scene.world.Step();
            if (thorn->attacked && !wasAttacked) {
                ++strikes;
                EXPECT_EQ(hero->damage, std::max(power - std::max(5 - shield, 0), 0))
                    << "the shield takes its part first";
                EXPECT_EQ(hero->shield, shield) << "and is not worn by it";
            }
            wasAttacked = thorn->attacked;
            power = hero->damage;
            shield = hero->shield;
            if (scene.world.clock().Time() > 120.0) {
                ADD_FAILURE() << "the turn never ended";
                break;
            }
        }
        return strikes;
    };

    EXPECT_EQ(playTurn(0, kNudge), 1) << "the hero fought from the thorn's block without being struck again";
    ASSERT_FALSE(tower->finished);
    EXPECT_EQ(tower->playerSlot, scene.Block(3)) << "he settled in the beaten monster's block";
    EXPECT_FALSE(thorn->attacked) << "the hero is more than 0.75 x scaleRatio away: re-armed";
    EXPECT_GT(thorn->dist, 0.75f * tower->scaleRatio);

    EXPECT_EQ(playTurn(1, 0.9f), 1) << "back over the thorn: struck again";
    EXPECT_TRUE(tower->finished);
    EXPECT_TRUE(tower->checkWin());
}

// A healer of 50 %, a wall and a monster of negative power in a row beyond it.
constexpr const char* kHealerWallLevel = R"({"rowDatas": [
  {"slotDatas": [{"X": 0, "characterType": 1, "damage": 4}]},
  {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 9, "bonusRatio": 0.5}]},
  {"slotDatas": [{"X": 2, "startYOffset": -2, "characterType": 5, "damage": 5}]},
  {"slotDatas": [{"X": 3, "startYOffset": -3, "characterType": 0, "damage": -3}]}
]})";

TEST(Occupants, HealerHealsAWallBreaksAndANegativeMonsterCostsTheHeroItsPower) {
    BoardScene scene(board_test::kTestLevel, kHealerWallLevel);
    Tower* tower = scene.tower();
    Player* hero = tower->player.get();
    HealerStation* healer = TrapOf<HealerStation>(scene, 1);
    WallDirt* wall = OccupantOf<WallDirt>(scene, 2);
    Enemy* monster = OccupantOf<Enemy>(scene, 3);
    ASSERT_TRUE(healer && wall && monster);
    EXPECT_EQ(healer->damageText->text, "+50%");
    EXPECT_EQ(monster->damageText->text, "-3");

    DragBlock(scene, 0, kNudge);
    ASSERT_TRUE(tower->locked);
    ASSERT_TRUE(scene.world.RunUntil([&] { return healer->heal; }, 5));
    EXPECT_EQ(healer->healAmount, 2) << "half of the hero's 4";
    EXPECT_EQ(hero->damage, 6);

    ASSERT_TRUE(scene.world.RunUntil([&] { return !scene.Block(2)->currentObj; }, 10))
        << "the wall never broke";
    EXPECT_FALSE(wall->IsLive()) << "a broken wall is dormant at once";
    EXPECT_EQ(wall->currentSlot.get(), nullptr);

    bool heroHit = false, monsterDying = false;
    while (!TurnOver(scene)) {
        scene.world.Step();
        heroHit = heroHit || hero->lockedMove;
        monsterDying = monsterDying || (monster->dead && monster->IsLive());
        ASSERT_LT(scene.world.clock().Time(), 120.0) << "the turn never ended";
    }
    EXPECT_FALSE(healer->heal) << "the hero walked on: re-armed";
    EXPECT_TRUE(heroHit) << "the negative monster's blow gives the hero a hit reaction";
    EXPECT_TRUE(monster->dead);
    EXPECT_TRUE(monsterDying) << "its death animation played in view";
    EXPECT_FALSE(monster->IsLive()) << "and it turned dormant when that ended";
    EXPECT_EQ(scene.Block(3)->currentObj.get(), hero) << "the hero settled in its block";
    EXPECT_EQ(hero->damage, 8) << "4, healed by 2, the wall's 5, minus the monster's 3";
    EXPECT_TRUE(tower->finished);
    EXPECT_TRUE(tower->checkWin());
}

// A sword and a fruit of 50 % beside the hero, and a shield of 3 one row further up, between them (the
// hero reaches it through the sword's or the fruit's block once that is empty): each is taken, its picture
// flies to his hand, and it leaves its block.
TEST(Occupants, ItemsFlyToTheHandAndLeaveTheirBlocks) {
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 4}]},
      {"slotDatas": [{"X": -1, "startYOffset": -1, "characterType": 2, "damage": 1},
                     {"X": 1, "startYOffset": -1, "characterType": 4, "bonusRatio": 0.5}]},
      {"slotDatas": [{"X": 0, "startYOffset": -2, "characterType": 11, "shield": 3}]}]})");
    Tower* tower = scene.tower();
    constexpr int kItems = 3;
    // In board order: the sword, the fruit, the shield.
    PickupItem* items[kItems] = {OccupantOf<PickupItem>(scene, 1), OccupantOf<PickupItem>(scene, 2),
                                 OccupantOf<PickupItem>(scene, 3)};
    for (const PickupItem* item : items) {
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->itemGlowSprite, nullptr);
        EXPECT_EQ(item->itemSR->node()->Parent(), item->node()) << "its picture stands in the block with it";
    }
    EXPECT_EQ(items[2]->damageText.get(), nullptr) << "a shield shows no power";
    EXPECT_EQ(items[2]->shieldText->text, "+3");
    EXPECT_EQ(items[1]->damageText->text, "+50%");
    const engine::Image* flying = CombatFeedback::FlyingItem()->itemImage.get();
    ASSERT_NE(flying, nullptr);

    DragBlock(scene, 0, kNudge);
    bool flew[kItems] = {};
    while (!TurnOver(scene)) {
        scene.world.Step();
        for (int i = 0; i < kItems; ++i)
            flew[i] = flew[i] ||
                      (flying->node()->ActiveInHierarchy() && flying->sprite == items[i]->itemGlowSprite);
        ASSERT_LT(scene.world.clock().Time(), 120.0) << "the turn never ended";
    }
    for (int i = 0; i < kItems; ++i) {
        EXPECT_TRUE(flew[i]) << i << ": its glowing picture flew to the hand";
        EXPECT_FALSE(items[i]->IsLive()) << i;
        EXPECT_EQ(items[i]->currentSlot.get(), nullptr) << i;
        EXPECT_NE(scene.Block(1 + i)->currentObj.get(), items[i]) << i;
    }
    EXPECT_EQ(tower->player->damage, 7) << "4, the sword's 1, then half of 5";
    EXPECT_EQ(tower->player->shield, 3);
}

// The level ends lost when the hero meets a monster or a wall too strong for him, or a thorn that takes all
// his power on the way; the winner keeps its block. (The wall's level has a monster out of reach, as a
// level without monsters would be won.)
TEST(Occupants, AStrongerMonsterOrWallOrAThornEndsTheLevel) {
    struct Case {
        const char* name;
        const char* record;
        int winnerBlock;
        int heroPowerAfter;
        int winnerPowerAfter;
        bool byMonsterBlow;
        bool winnerLabelShown;
    };
    const Case cases[] = {
        {"monster", R"({"rowDatas": [
            {"slotDatas": [{"X": 0, "characterType": 1, "damage": 3}]},
            {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 0, "damage": 5}]}]})",
         1, 3, 8, true, true},
        {"wall", R"({"rowDatas": [
            {"slotDatas": [{"X": 0, "characterType": 1, "damage": 3}]},
            {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 5, "damage": 3},
                           {"X": 3, "characterType": 0, "damage": 1}]}]})",
         1, 3, 3, false, false},
        {"thorn", R"({"rowDatas": [
            {"slotDatas": [{"X": 0, "characterType": 1, "damage": 2}]},
            {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 6, "damage": 5}]},
            {"slotDatas": [{"X": 2, "startYOffset": -2, "characterType": 0, "damage": 1}]}]})",
         2, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        BoardScene scene(board_test::kTestLevel, c.record);
        Tower* tower = scene.tower();
        SlotObject* winner = scene.Block(c.winnerBlock)->currentObj.get();
        ASSERT_NE(winner, nullptr) << c.name;
        DragBlock(scene, 0, kNudge);
        ASSERT_TRUE(scene.world.RunUntil([&] { return tower->finished; }, 10)) << c.name;
        if (const auto* monster = dynamic_cast<const Enemy*>(winner); monster && c.byMonsterBlow) {
            // The level ended at the monster's blow, which throws its burst on the hero.
            const engine::ParticleBurst* burst = monster->atkPS.get();
            ASSERT_NE(burst, nullptr);
            EXPECT_TRUE(burst->IsPlaying());
            const engine::Vec3 over =
                tower->player->node()->WorldPosition() + engine::Vec3{0, tower->scaleRatio, 0};
            EXPECT_NEAR(engine::Distance(burst->node()->WorldPosition(), over), 0, 1e-3f);
        }
        scene.world.RunFor(1); // the flying number of a winning monster lands
        EXPECT_FALSE(tower->checkWin()) << c.name;
        EXPECT_EQ(GameManager::instance()->playerData.CurrentLevelId(), board_test::kTestLevel) << c.name;
        EXPECT_EQ(scene.Block(c.winnerBlock)->currentObj.get(), winner) << c.name;
        EXPECT_EQ(tower->player->damage, c.heroPowerAfter) << c.name;
        EXPECT_EQ(winner->damage, c.winnerPowerAfter)
            << c.name << ": a winning monster takes the hero's power, a wall does not";
        EXPECT_EQ(winner->damageText->text, std::to_string(c.winnerPowerAfter)) << c.name;
        EXPECT_EQ(winner->damageText->node()->ActiveSelf(), c.winnerLabelShown)
            << c.name << ": a wall that won stands with its number hidden";
        EXPECT_TRUE(winner->IsLive()) << c.name;
    }
}

// Three monsters out of the hero's reach, wounded as an arrow wounds them.
TEST(Occupants, ArrowWoundsGoThroughTheShieldAndKillAtZeroOrBelow) {
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 1}]},
      {"slotDatas": [{"X": 1, "characterType": 0, "damage": 5, "shield": 2},
                     {"X": 3, "characterType": 0, "damage": 5},
                     {"X": 5, "characterType": 0, "Id": 2, "damage": -5}]}]})");
    Tower* tower = scene.tower();
    WoundedText* wound = CombatFeedback::WoundedNumber();
    engine::Node* killEffect = CombatFeedback::Registered().killEffect.get();
    ASSERT_TRUE(wound && killEffect);
    struct Case {
        int block;
        int wound;
        int applied;
        int damageAfter;
        bool dies;
        bool hasDeathAnimation;
    };
    const Case cases[] = {
        {1, -3, -1, 4, false, true},  // the shield of 2 absorbs part of it
        {2, -6, -6, 0, true, true},   // brought to 0
        {3, -3, -3, -2, true, false}, // a negative number moves toward 0: at or below 0 it dies
    };
    for (const Case& c : cases) {
        Slot* block = scene.Block(c.block);
        auto* monster = dynamic_cast<Enemy*>(block->currentObj.get());
        ASSERT_NE(monster, nullptr) << c.block;
        killEffect->SetActive(false);
        EXPECT_EQ(monster->Wounded(c.wound), c.applied) << c.block;
        EXPECT_EQ(monster->damage, c.damageAfter) << c.block;
        EXPECT_EQ(wound->text->text, std::to_string(c.applied)) << c.block;
        EXPECT_NEAR(wound->node()->WorldPosition().y,
                    monster->damageText->node()->WorldPosition().y + 0.4f * tower->scaleRatio, 1e-3f)
            << c.block << ": the wounded number starts above the label";
        EXPECT_EQ(monster->dead, c.dies) << c.block;
        EXPECT_EQ(killEffect->ActiveSelf(), c.dies) << c.block;
        if (!c.dies) {
            EXPECT_EQ(block->currentObj.get(), monster) << c.block;
            continue;
        }
        EXPECT_EQ(Playing(killEffect->GetComponent<engine::SkeletonAnimation>(), 1), "animation");
        EXPECT_EQ(block->currentObj.get(), nullptr) << c.block;
        EXPECT_FALSE(monster->damageText->node()->ActiveSelf()) << c.block;
        EXPECT_EQ(monster->IsLive(), c.hasDeathAnimation)
            << c.block << ": without a death it vanishes at once";
        scene.world.RunFor(2);
        EXPECT_FALSE(monster->IsLive()) << c.block;
    }
    EXPECT_FALSE(tower->finished) << "the hero's wound and the level's end are not the monsters' business";
}

// A monster killed just before the board is laid out again does not finish dying in a hidden block: it
// returns to its pool, which hands it out for the new layout instead of making another.
TEST(Occupants, AMonsterDyingWhenTheBoardIsClearedReturnsToItsPool) {
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 1}]},
      {"slotDatas": [{"X": 1, "characterType": 0, "damage": 2}]}]})");
    Tower* tower = scene.tower();
    auto* monster = OccupantOf<Enemy>(scene, 1);
    ASSERT_NE(monster, nullptr);
    std::size_t made = 0;
    for (const auto& pool : tower->slotObjPools)
        made += pool->Made();
    monster->Wounded(-2);
    ASSERT_TRUE(monster->dead);
    ASSERT_TRUE(monster->IsLive()) << "its death animation plays";
    // The same record under another number: laid out from scratch, every block cleared and hidden first.
    const LevelData record = *tower->levelData;
    tower->SetData(record, board_test::kTestLevel + 1);
    EXPECT_EQ(OccupantOf<Enemy>(scene, 1), monster) << "handed out again";
    EXPECT_FALSE(monster->dead);
    std::size_t after = 0;
    for (const auto& pool : tower->slotObjPools)
        after += pool->Made();
    EXPECT_EQ(after, made);
}

// Imprisoned, the princess faces the middle of the board: flipped when her block stands left of it.
TEST(Occupants, PrincessFacesTheMiddleOfTheBoard) {
    const struct {
        const char* record;
        int block;
        float facing;
    } cases[] = {
        {R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 6},
                                         {"X": 2, "characterType": 8, "damage": 3}]}]})",
         1, 1},
        {R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 8, "damage": 3},
                                         {"X": 2, "characterType": 1, "damage": 6}]}]})",
         0, -1},
    };
    for (const auto& c : cases) {
        BoardScene scene(board_test::kTestLevel, c.record);
        auto* she = OccupantOf<Princess>(scene, c.block);
        ASSERT_NE(she, nullptr) << c.block;
        EXPECT_EQ((she->node()->WorldPosition().x > 0), (c.facing > 0)) << c.block;
        EXPECT_EQ(she->skeleton->node()->Parent()->LocalScale().x, c.facing) << c.block;
    }
}

// The hero beats the monster, then frees the princess, who stays in her block and is happy at the end.
TEST(Occupants, PrincessIsFreedByAWonFightAndIsHappyAtTheEnd) {
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 6}]},
      {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 0, "Id": 1, "damage": 2}]},
      {"slotDatas": [{"X": 2, "startYOffset": -2, "characterType": 8, "damage": 3}]}]})");
    Tower* tower = scene.tower();
    auto* she = OccupantOf<Princess>(scene, 2);
    ASSERT_NE(she, nullptr);
    engine::SkeletonAnimation* body = she->skeleton.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(she->damage, -3) << "her number is kept negated";
    EXPECT_EQ(Playing(body, 0), "nhot");
    EXPECT_FALSE(she->unlocked);
    EXPECT_FALSE(tower->checkWin());

    DragBlock(scene, 0, kNudge);
    ASSERT_TRUE(scene.world.RunUntil([&] { return she->unlocked; }, 10));
    const auto* monster = dynamic_cast<const Enemy*>(scene.Block(1)->originObj.get());
    EXPECT_TRUE(monster && monster->dead) << "the monster fell first";
    EXPECT_EQ(scene.Block(2)->currentObj.get(), she) << "freed, she stays in her block";
    EXPECT_EQ(Playing(body, 0), "idle");
    EXPECT_FALSE(she->damageText->node()->ActiveSelf());

    ASSERT_TRUE(scene.world.RunUntil([&] { return TurnOver(scene); }, 20));
    EXPECT_TRUE(tower->finished);
    EXPECT_TRUE(tower->checkWin());
    EXPECT_TRUE(tower->cauHon);
    EXPECT_EQ(GameManager::instance()->playerData.CurrentLevelId(), board_test::kTestLevel + 1);
    EXPECT_EQ(tower->player->damage, 5) << "6, the monster's 2, minus her 3";
    ASSERT_TRUE(scene.world.RunUntil([&] { return Playing(body, 0) == "happy"; }, 2));
    EXPECT_TRUE(she->IsLive());
}

} // namespace
