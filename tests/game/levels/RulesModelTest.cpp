// The rules model against the real game: on every shipped level and on a fixed set of random boards, the
// same random moves (presses, drags and drags that turn back) are played in both, and after every move the
// heights, occupants and their numbers, the hero's numbers and block and the outcome must agree.
// `spire-levels compare --boards N` runs the same comparison on as many boards as wanted.
#include "game/levels/GameCheck.h"
#include "game/levels/LevelGen.h"

#include <gtest/gtest.h>

namespace {

TEST(RulesModel, PlaysEveryShippedLevelAsTheGameDoes) {
    int levelsSeen = 0;
    for (int n = 0;; ++n) {
        auto level = LoadLevelData(n);
        if (!level) break;
        ++levelsSeen;
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const levels::Comparison c = levels::CompareRandomPlay(*level, seed, 6);
            EXPECT_EQ(c.fault, "") << "level " << n << ", seed " << seed;
            EXPECT_GE(c.moves, 1) << "level " << n << ", seed " << seed << ": no move was compared";
        }
    }
    EXPECT_GE(levelsSeen, 5);
}

TEST(RulesModel, PlaysRandomBoardsOfEveryKindAsTheGameDoes) {
    levels::GenOptions gen;
    gen.kinds = {EObject::Monster,      EObject::Sword,  EObject::Fruit, EObject::Wall,   EObject::Trap,
                 EObject::RescueTarget, EObject::Healer, EObject::Bow,   EObject::Shield, EObject::Stick};
    int moves = 0;
    for (std::uint32_t seed = 100; seed < 140; ++seed) {
        std::mt19937 random(seed);
        gen.rows = 2 + static_cast<int>(seed % 3);
        gen.columns = 3 + static_cast<int>(seed % 2);
        gen.minBlocks = 5;
        gen.maxBlocks = gen.rows * gen.columns;
        gen.occupants = 2 + static_cast<int>(seed % 4);
        const LevelData level = levels::RandomLevel(gen, random);
        const levels::Comparison c = levels::CompareRandomPlay(level, seed, 8);
        EXPECT_EQ(c.fault, "") << "seed " << seed << "\n" << levels::LevelJson(level);
        moves += c.moves;
    }
    // Most boards end early (a lost fight); enough moves must still have been compared to mean something.
    EXPECT_GE(moves, 80);
}

} // namespace
