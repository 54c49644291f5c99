// The board's power numbers say the fight before it happens, and follow the hero's power.
#include "game/characters/FightColors.h"

#include "game/board/BoardScene.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"

#include <gtest/gtest.h>

namespace {

// A hero of 10, a monster of 5 beside him, one of 12 above, and a sword.
constexpr char kRecord[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}, {"X": 2, "characterType": 2, "damage": 3}]},
    {"slotDatas": [{"X": 1, "characterType": 0, "damage": 5}]},
    {"slotDatas": [{"X": 0, "characterType": 0, "damage": 12}]}]})";

TEST(FightColors, NumbersShowWhatTheHeroCanBeatNowAndFollowHisPower) {
    board_test::BoardScene scene(0, kRecord);
    Tower* tower = scene.tower();
    ASSERT_EQ(tower->slots.size(), 4u);
    auto colorOf = [&](std::size_t block) { return tower->slots[block]->currentObj->damageText->color; };
    const engine::Color sword = colorOf(1);
    scene.world.Step();
    EXPECT_EQ(colorOf(2), FightColors::kBeatable);
    EXPECT_EQ(colorOf(3), FightColors::kTooStrong) << "12 is more than 10";
    EXPECT_EQ(colorOf(1), sword) << "an item keeps its colour";

    tower->player->damage = 12;
    scene.world.Step();
    EXPECT_EQ(colorOf(3), FightColors::kTooStrong) << "equal strength loses";
    tower->player->damage = 13;
    scene.world.Step();
    EXPECT_EQ(colorOf(3), FightColors::kBeatable);
}

} // namespace
