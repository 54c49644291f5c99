/*
 * Checks the pure rules behind the end of a level, with plain values and no scene: whether the
 * board is won, what a victory reports, and where the camera goes.
 */
#include "game/board/LevelOutcomeRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace LevelOutcomeRules;

// The blocks are read in order up to the first monster or princess, which settles the result; if
// neither turns up, the level is won.
TEST(LevelOutcomeRules, CheckWinReadsBlocksInBoardOrder) {
    using F = WinFact;
    struct Case {
        std::vector<F> blocks;
        bool won;
    };
    const Case cases[] = {
        {{F::Nothing, F::Nothing}, true}, // only items (or nothing) left
        {{}, true},
        {{F::Nothing, F::Monster}, false},
        {{F::FreedPrincess, F::Monster}, true}, // her block comes first
        {{F::Monster, F::FreedPrincess}, false},
        {{F::Nothing, F::LockedPrincess}, false},
        {{F::LockedPrincess, F::FreedPrincess}, false}, // the first princess decides
    };
    // The second argument turns a block into its fact; here the blocks are facts already.
    for (const auto& c : cases)
        EXPECT_EQ(CheckWin(c.blocks, [](F f) { return f; }), c.won);
}

TEST(LevelOutcomeRules, ReportsOfAVictory) {
    EXPECT_EQ(CheckpointEvent(10), "checkpoint_001");
    EXPECT_EQ(CheckpointEvent(20), "checkpoint_002");
    EXPECT_EQ(CheckpointEvent(1230), "checkpoint_123");
    // Zero divides by ten too, yet is no checkpoint.
    EXPECT_EQ(CheckpointEvent(0), std::nullopt);
    EXPECT_EQ(CheckpointEvent(15), std::nullopt);
    EXPECT_EQ(LevelText(5), "005");
    EXPECT_EQ(LevelText(1234), "1234");
    for (int streak : {0, 3, 5, 9})
        EXPECT_FALSE(ForceHome(streak)) << streak;
    // The argument counts the victories before this one, and 9 above shows that the tenth does not
    // lead home again.
    EXPECT_TRUE(ForceHome(4)) << "the fifth victory";
    EXPECT_TRUE(ReportsTutorialCompletion(0));
    EXPECT_TRUE(ReportsTutorialCompletion(2));
    EXPECT_FALSE(ReportsTutorialCompletion(3));
}

TEST(LevelOutcomeRules, CameraFraming) {
    const engine::Vec3 slot{1, 2, 0}, target{3, 4, 0}, hero{1, 1.5f, -1};
    // The midpoint of slot and target, (2, 3, 0), moved by (0, 0.25, -10).
    EXPECT_EQ(VictoryFraming(true, slot, target, hero), (engine::Vec3{2, 3.25f, -10}));
    // Without the pair the hero alone is framed: (1, 1.5, -1) moved by (0, 1.5, -10).
    EXPECT_EQ(VictoryFraming(false, slot, target, hero), (engine::Vec3{1, 3.0f, -11}));
    EXPECT_EQ(LostFraming(slot, target), (engine::Vec3{2, 3.25f, -10}));
    EXPECT_FLOAT_EQ(FramingSize(0.75f), 1.5f);
}

} // namespace
