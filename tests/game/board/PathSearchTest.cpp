/*
 * Checks the paths PathSearch finds between a hero and a target, first on small boards laid out by
 * hand and then on random ones. Apart from one direct GetPath call, the hand-made cases go through
 * TurnPath, which asks the walk over the board's slots and the search through a Neighbors::Index,
 * and expects the same answer from both. Paths are compared as lists of block names that start
 * beside the hero and end with the target.
 */
#include "game/board/PathSearch.h"

#include "game/board/PlainBoard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Names = std::vector<std::string>;

// The turn's search for one target, through the board walk and through the turn's index, which must agree.
Names TurnPath(PlainBoard& board, PlainBlock& target, PlainBlock& hero) {
    std::vector<PlainBlock*> path, indexedPath;
    // Both searches share this list, so entries left by the first must not change what the second
    // finds.
    std::vector<const PlainBlock*> visited;
    Neighbors::Index<PlainBlock> index;
    const bool walked = PathSearch::FindTurnPath(board.slots, target, path, hero, visited);
    const bool indexed =
        PathSearch::FirstReachable(index, board.slots, {&target}, indexedPath, hero, visited) == &target;
    EXPECT_EQ(indexed, walked);
    // Compared even when no way exists, so both forms must also leave the same path after a
    // failure.
    EXPECT_EQ(PlainBoard::Names(indexedPath), PlainBoard::Names(path));
    // A marker rather than an empty list, so that a failed search can't pass for a found path
    // without blocks.
    if (!walked) return {"<none>"};
    return PlainBoard::Names(path);
}

TEST(PathSearch, TargetNextToTheHeroIsItsOwnPath) {
    PlainBoard board;
    auto& hero = board.Add("hero", 0, 10, 10, EObject::Player, 5);
    auto& target = board.Add("T", 1, 11, 10, EObject::Monster, 3);
    EXPECT_EQ(TurnPath(board, target, hero), Names{"T"});
}

TEST(PathSearch, TriesTheColumnAndRowTowardsTheHeroFirst) {
    PlainBoard board;
    auto& hero = board.Add("hero", 1, 10, 11, EObject::Player, 5);
    auto& target = board.Add("T", 1, 12, 11, EObject::Sword, 2);
    auto& left = board.Add("left", 0, 11, 11);
    board.Add("right", 2, 11, 11);
    // Touches T but not the hero (rows 13 and 10), so it is a dead end that must not show up in
    // the path.
    board.Add("left-up", 0, 13, 11);
    // Rows shift right as they rise, so the hero below in the same column lies to the target's left.
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"left", "T"}));
    PlainOccupant wall{EObject::Wall, true, true, 4, 0};
    // Only currentObj changes while slotData still says Empty, so the detour by the right shows
    // that the search goes by the live occupant.
    left.currentObj = &wall;
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"right", "T"}));
}

TEST(PathSearch, PathRunsFromTheBlockNextToTheHeroToTheTarget) {
    PlainBoard board;
    auto& hero = board.Add("hero", 0, 10, 12, EObject::Player, 5);
    board.Add("a", 1, 11, 12);
    board.Add("b", 2, 12, 12);
    board.Add("c", 3, 13, 12);
    auto& target = board.Add("T", 4, 14, 12, EObject::Monster, 1);
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"a", "b", "c", "T"}));
}

TEST(PathSearch, AvoidsTrapsWhenAnotherWayExists) {
    PlainBoard board;
    auto& hero = board.Add("hero", 1, 11, 10, EObject::Player, 5);
    auto& target = board.Add("T", 3, 11, 10, EObject::Monster, 1);
    board.Add("spikes", 2, 12, 10, EObject::Trap, 2); // probed first: the row above comes first here
    auto& clear = board.Add("clear", 2, 10, 10);
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"clear", "T"}));
    PlainOccupant wall{EObject::Wall, true, true, 4, 0};
    clear.currentObj = &wall;
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"spikes", "T"}))
        << "across the trap when nothing else is left";

    // The wall still stands on the clear block, which leaves only the spikes, and dodgeTrap
    // refuses those. The path starts with the hero so that a search that emptied it or left half a
    // way behind would show.
    std::vector<PlainBlock*> path{&hero};
    std::vector<const PlainBlock*> visited;
    EXPECT_FALSE(PathSearch::GetPath(board.slots, target, path, hero, true, visited));
    EXPECT_EQ(PlainBoard::Names(path), Names{"hero"}) << "a failed search leaves the path as it was";
}

TEST(PathSearch, NeverStepsWithinAColumn) {
    PlainBoard board;
    auto& hero = board.Add("hero", 0, 10, 10, EObject::Player, 5);
    auto& target = board.Add("T", 0, 11, 10, EObject::Monster, 1);
    EXPECT_EQ(TurnPath(board, target, hero), Names{"<none>"});
}

// Four empty blocks round the point (column 2, row 12), all at height 11, and a target touching the ring.
PlainBlock& AddRing(PlainBoard& board) {
    board.Add("R1", 1, 12, 11);
    board.Add("R2", 2, 13, 11);
    board.Add("R3", 3, 12, 11);
    board.Add("R4", 2, 11, 11);
    // Of the ring, T touches R3 alone: R2 lies in the same row and two columns off.
    return board.Add("T", 4, 13, 11, EObject::Monster, 2);
}

TEST(PathSearch, ClosedRingOfEmptyBlocksEnds) {
    PlainBoard cut;
    auto& target = AddRing(cut);
    // Height 10 against the ring's 11 keeps this hero apart, so the search must give up instead of
    // circling R3, R4, R1, R2 for ever.
    auto& far = cut.Add("hero", 0, 10, 10, EObject::Player, 5);
    EXPECT_EQ(TurnPath(cut, target, far), Names{"<none>"});

    PlainBoard joined;
    auto& ringTarget = AddRing(joined);
    auto& hero = joined.Add("hero", 0, 11, 11, EObject::Player, 5);
    // Both ways round are equally long. From R3 the hero's row 11 lies below, so R4 (row 11) is
    // tried before R2 (row 13).
    EXPECT_EQ(TurnPath(joined, ringTarget, hero), (Names{"R1", "R4", "R3", "T"}));
}

// Random boards of empty, trap and occupied blocks at nearby heights: the searches through the turn's
// index give the same answers and paths as the searches that walk the board, trap-free or not.
TEST(PathSearch, TheTurnsIndexFindsTheSamePaths) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> column(0, 4), row(10, 14), lift(0, 2), kind(0, 5);
    const EObject kinds[] = {EObject::Empty, EObject::Empty,   EObject::Empty,
                             EObject::Trap,  EObject::Monster, EObject::Sword};
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        PlainBoard board;
        const int blocks = 5 + round % 25;
        for (int k = 0; k < blocks; ++k)
            board.Add("b" + std::to_string(k), column(random), row(random), 10 + lift(random),
                      kinds[kind(random)], 1);
        // There are at least five blocks, so the remainder is a valid slot: round 27 has 7 blocks
        // and takes slot 6.
        PlainBlock& hero = *board.slots[static_cast<std::size_t>(round) % board.slots.size()];
        // One index serves every target and both trap settings, which also tests its reuse while
        // the board stays unchanged.
        Neighbors::Index<PlainBlock> index;
        std::vector<const PlainBlock*> visited;
        for (PlainBlock* target : board.slots) {
            if (target == &hero) continue;
            for (bool dodgeTrap : {true, false}) {
                std::vector<PlainBlock*> walked, indexed;
                const bool a = PathSearch::GetPath(board.slots, *target, walked, hero, dodgeTrap, visited);
                const bool b =
                    PathSearch::GetPath(index, board.slots, *target, indexed, hero, dodgeTrap, visited);
                ASSERT_EQ(a, b) << "round " << round << " target " << target->name;
                ASSERT_EQ(PlainBoard::Names(indexed), PlainBoard::Names(walked)) << "round " << round;
                // Adds 1 for a found path, so a target reached under both trap settings counts
                // twice.
                found += a;
            }
        }
        std::vector<PlainBlock*> targets(board.slots.begin(), board.slots.end()), path, expected;
        std::erase(targets, &hero);
        PlainBlock* first = nullptr;
        for (PlainBlock* t : targets)
            if (PathSearch::FindTurnPath(board.slots, *t, expected, hero, visited)) {
                first = t;
                break;
            }
        // With no target in reach FirstReachable must give an empty path, so anything left by the
        // failed searches is dropped here.
        if (!first) expected.clear();
        EXPECT_EQ(PathSearch::FirstReachable(index, board.slots, targets, path, hero, visited), first)
            << round;
        EXPECT_EQ(PlainBoard::Names(path), PlainBoard::Names(expected)) << round;
    }
    // Boards without paths would let the comparisons above agree on nothing but failures.
    EXPECT_GT(found, 100) << "the boards should give many paths";
}

} // namespace
