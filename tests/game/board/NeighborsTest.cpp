#include "game/board/Neighbors.h"

#include "game/board/PlainBoard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Neighbors::Collection;

std::vector<std::string> Collect(PlainBoard& board, PlainBlock& from, Collection which) {
    std::vector<PlainBlock*> out;
    Neighbors::Rebuild(board.slots, from, out, which);
    return PlainBoard::Names(out);
}

using Names = std::vector<std::string>;

TEST(Neighbors, LoneBlockHasEmptyDragCollections) {
    PlainBoard board;
    auto& a = board.Add("A", 0, 11, 11);
    board.Add("higher", 1, 12, 13); // side column, wrong height
    board.Add("lower", -1, 10, 10); // side column, wrong height
    board.Add("far", 2, 12, 11);    // right height, two columns over
    EXPECT_EQ(Collect(board, a, Collection::Above), Names{});
    EXPECT_EQ(Collect(board, a, Collection::Below), Names{});
    EXPECT_EQ(Collect(board, a, Collection::All), Names{});
}

TEST(Neighbors, SameColumnTouchesForReachButNotForDragging) {
    PlainBoard board;
    auto& a = board.Add("A", 1, 11, 12);
    board.Add("B", 1, 12, 12);
    EXPECT_EQ(Collect(board, a, Collection::Above), Names{});
    EXPECT_EQ(Collect(board, a, Collection::All), Names{"B"});
}

TEST(Neighbors, RaisingOneBlockSeparatesIt) {
    PlainBoard board;
    auto& a = board.Add("A", 0, 11, 12);
    auto& b = board.Add("B", 1, 12, 12);
    EXPECT_EQ(Collect(board, a, Collection::Above), Names{"B"});
    EXPECT_EQ(Collect(board, b, Collection::Below), Names{"A"});
    b.currentYId = 13;
    EXPECT_EQ(Collect(board, a, Collection::Above), Names{});
    EXPECT_EQ(Collect(board, b, Collection::All), Names{});
}

TEST(Neighbors, CollectionsFollowChainsDepthFirstInProbeOrder) {
    PlainBoard board;
    auto& a = board.Add("A", 0, 10, 12);
    board.Add("B", 1, 11, 12);
    board.Add("C", 2, 12, 12);
    EXPECT_EQ(Collect(board, a, Collection::Above), (Names{"B", "C"}));

    // Left before right, and each find searched at once before the next probe.
    PlainBoard tree;
    auto& top = tree.Add("top", 0, 13, 11);
    tree.Add("right", 1, 12, 11);
    tree.Add("left", -1, 12, 11);
    tree.Add("left-left", -2, 11, 11);
    tree.Add("left-right", 0, 11, 11);
    tree.Add("under", 0, 12, 11);
    tree.Add("under-under", 0, 11, 12); // wrong height: not connected
    EXPECT_EQ(Collect(tree, top, Collection::Below), (Names{"left", "left-left", "left-right", "right"}));
    // Reach adds the same column and climbs back up from found blocks: "right" is found from "left-right"
    // before the top block's own probe of its right column.
    EXPECT_EQ(Collect(tree, top, Collection::All),
              (Names{"left", "left-left", "left-right", "right", "under"}));
}

TEST(Neighbors, BoardLookupTakesTheFirstMatchOutsideTheExceptions) {
    PlainBoard board;
    auto& first = board.Add("first", 3, 12, 12);
    auto& second = board.Add("second", 3, 12, 12);
    board.Add("other height", 3, 12, 13);
    EXPECT_EQ(Neighbors::Find(board.slots, 3, 12, 11, true, nullptr), &first);
    std::vector<PlainBlock*> excepts{&first};
    EXPECT_EQ(Neighbors::Find(board.slots, 3, 12, 11, true, &excepts), &second);
    EXPECT_EQ(Neighbors::Find(board.slots, 3, 12, 13, false, nullptr), &first);
    EXPECT_EQ(Neighbors::Find(board.slots, 3, 12, 12, true, nullptr), nullptr)
        << "the row must differ by one";
}

} // namespace

namespace {

// Random boards of a few rows and columns with heights close together, so blocks touch in chains, rings
// and branches; some share a column, row and height.
void FillRandomBoard(PlainBoard& board, std::mt19937& random, int blocks) {
    std::uniform_int_distribution<int> column(0, 4), row(10, 14), lift(0, 2);
    for (int k = 0; k < blocks; ++k) {
        const int r = row(random);
        board.Add("b" + std::to_string(k), column(random), r, 10 + lift(random));
    }
}

TEST(Neighbors, TheTurnsIndexGivesTheReachOfTheBoardWalk) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        PlainBoard board;
        FillRandomBoard(board, random, 4 + round % 30);
        Neighbors::Index<PlainBlock> index;
        for (PlainBlock* from : board.slots) {
            std::vector<PlainBlock*> walked{from}, indexed{from};
            Neighbors::CollectAll(board.slots, *from, walked);
            Neighbors::CollectAll(index, board.slots, *from, indexed);
            ASSERT_EQ(PlainBoard::Names(indexed), PlainBoard::Names(walked))
                << "round " << round << " from " << from->name;
        }
    }
}

TEST(Neighbors, TheIndexFollowsMovedAndReusedBlocks) {
    PlainBoard board;
    auto& a = board.Add("A", 0, 10, 12);
    auto& b = board.Add("B", 1, 11, 12);
    auto& c = board.Add("C", 2, 12, 12);
    Neighbors::Index<PlainBlock> index;
    auto reach = [&] {
        std::vector<PlainBlock*> out{&a};
        Neighbors::CollectAll(index, board.slots, a, out);
        out.erase(out.begin());
        return PlainBoard::Names(out);
    };
    EXPECT_EQ(reach(), (Names{"B", "C"}));
    c.currentYId = 13; // dragged away
    EXPECT_EQ(reach(), Names{"B"});
    c.currentYId = 12;
    b.originPositionID.y = 12; // the same block laid out in another row for the next level
    EXPECT_EQ(reach(), Names{});
    b.originPositionID = {-1, 11};
    EXPECT_EQ(reach(), Names{"B"});
}

} // namespace
