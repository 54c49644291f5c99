// The solver against a plain search: on small boards the breadth-first minimum must equal what an
// exhaustive depth-first search over the same moves finds, its line must win in the model in exactly that
// many moves, a board without a way through is proven unwinnable, and the simulated player's figures repeat
// for a seed.
#include "game/levels/Solver.h"
#include "game/levels/LevelGen.h"

#include <gtest/gtest.h>

namespace {

// Shortest win within `depth` moves by trying every move sequence; 0 when there is none.
int ShortestByDepthFirst(levels::Model& model, const levels::Level& level, const levels::BoardState& s,
                         int depth, const levels::SolveOptions& o) {
    if (depth == 0) return 0;
    int best = 0;
    for (const levels::Move& m : levels::MovesFrom(model, level, s, o)) {
        const levels::BoardState next = model.Apply(s, m);
        if (next.outcome == levels::Outcome::Won) return 1;
        if (next.outcome != levels::Outcome::Playing) continue;
        const int rest = ShortestByDepthFirst(model, level, next, best ? best - 2 : depth - 1, o);
        if (rest && (!best || rest + 1 < best)) best = rest + 1;
    }
    return best;
}

LevelData Board(std::uint32_t seed, int blocks, int occupants) {
    levels::GenOptions g;
    g.staggered = true;
    g.rows = 3;
    g.minBlocks = g.maxBlocks = blocks;
    g.occupants = occupants;
    g.kinds = {EObject::Monster, EObject::Fruit, EObject::Trap, EObject::Shield, EObject::Bow};
    std::mt19937 random(seed);
    return levels::RandomLevel(g, random);
}

TEST(Solver, MinimumAndLineAgreeWithAnExhaustiveSearch) {
    int solved = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const levels::Level level(Board(seed, 4, 2), levels::BoardSpace{});
        levels::SolveOptions o;
        o.playerGames = 0;
        o.maxDepth = 3;
        const levels::SolveResult r = levels::Solve(level, o);
        levels::Model model(level);
        const int shortest = ShortestByDepthFirst(model, level, level.Start(), 3, o);
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (shortest == 0) {
            EXPECT_NE(r.proof, levels::Proof::Winnable);
            continue;
        }
        ++solved;
        ASSERT_EQ(r.proof, levels::Proof::Winnable);
        EXPECT_TRUE(r.exact);
        EXPECT_EQ(r.minMoves, shortest);
        ASSERT_EQ(static_cast<int>(r.line.size()), r.minMoves);
        levels::BoardState s = level.Start();
        for (std::size_t k = 0; k < r.line.size(); ++k) {
            s = model.Apply(s, r.line[k]);
            EXPECT_EQ(s.outcome, k + 1 == r.line.size() ? levels::Outcome::Won : levels::Outcome::Playing);
        }
        EXPECT_GE(r.shortestLines, 1u);
        EXPECT_GE(r.deadEnds, 0.0);
        EXPECT_LE(r.deadEnds, 1.0);
    }
    EXPECT_GE(solved, 10) << "too few winnable boards to compare";
}

TEST(Solver, ABoardWithoutAWayThroughIsProvenUnwinnable) {
    LevelData data;
    data.rowDatas.resize(2);
    data.rowDatas[0].slotDatas = {{0, 0, EObject::Player, 0, 3, 0, 0}, {2, 0, EObject::Empty, 0, 0, 0, 0}};
    data.rowDatas[1].slotDatas = {{1, 0, EObject::Monster, 0, 5, 0, 0}};
    const levels::SolveResult r =
        levels::Solve(levels::Level(data, levels::BoardSpace{}), levels::SolveOptions{});
    EXPECT_EQ(r.proof, levels::Proof::Unwinnable);
    EXPECT_TRUE(r.line.empty());
}

TEST(Solver, TheSimulatedPlayerRepeatsForASeedAndNeedsAtLeastTheMinimum) {
    const levels::Level level(Board(7, 5, 3), levels::BoardSpace{});
    levels::SolveOptions o;
    o.playerGames = 40;
    const levels::SolveResult a = levels::Solve(level, o), b = levels::Solve(level, o);
    ASSERT_EQ(a.proof, levels::Proof::Winnable);
    EXPECT_EQ(a.expectedMoves, b.expectedMoves);
    EXPECT_EQ(a.winRate, b.winRate);
    EXPECT_GE(a.expectedMoves, a.minMoves);
    EXPECT_GT(a.winRate, 0.0);
    EXPECT_LE(a.winRate, 1.0);
}

} // namespace
