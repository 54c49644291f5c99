#include "game/board/PathSearch.h"

#include "game/board/PlainBoard.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

Names TurnPath(PlainBoard& board, PlainBlock& target, PlainBlock& hero) {
    std::vector<PlainBlock*> path;
    std::vector<const PlainBlock*> visited;
    if (!PathSearch::FindTurnPath(board.slots, target, path, hero, visited)) return {"<none>"};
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
    board.Add("left-up", 0, 13, 11);
    // Rows shift right as they rise, so the hero below in the same column lies to the target's left.
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"left", "T"}));
    PlainOccupant wall{EObject::Wall, true, true, 4, 0};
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
    EXPECT_EQ(TurnPath(board, target, hero), (Names{"spikes", "T"})) << "across the trap when nothing else is left";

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
    return board.Add("T", 4, 13, 11, EObject::Monster, 2);
}

TEST(PathSearch, ClosedRingOfEmptyBlocksEnds) {
    PlainBoard cut;
    auto& target = AddRing(cut);
    auto& far = cut.Add("hero", 0, 10, 10, EObject::Player, 5);
    EXPECT_EQ(TurnPath(cut, target, far), Names{"<none>"});

    PlainBoard joined;
    auto& ringTarget = AddRing(joined);
    auto& hero = joined.Add("hero", 0, 11, 11, EObject::Player, 5);
    EXPECT_EQ(TurnPath(joined, ringTarget, hero), (Names{"R1", "R4", "R3", "T"}));
}

} // namespace
