#include "game/board/Neighbors.h"

#include "game/board/PlainBoard.h"

#include <gtest/gtest.h>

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
    board.Add("higher", 1, 12, 13);  // side column, wrong height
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
    EXPECT_EQ(Neighbors::Find(board.slots, 3, 12, 12, true, nullptr), nullptr) << "the row must differ by one";
}

} // namespace
