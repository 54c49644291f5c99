// The crossing rule on a plain board: which blocks join the carried group, which are dropped on the way,
// the clamp of the drawn height and the release's rounding, without a scene.
#include "game/board/DragRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

struct DragBlock {
    std::string name;
    GridPoint originPositionID;
    int currentYId = 0;
    int anchoredYId = 0;
    float dragYId = 0;
    float oldDragYId = 0;
    std::vector<DragBlock*> aboveNeighbors;
    std::vector<DragBlock*> belowNeighbors;
};

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<DragBlock*>& list) {
    Names names;
    for (const DragBlock* b : list)
        names.push_back(b->name);
    return names;
}

// D (row 12) rests at 12 with B hanging under it (row 11) and U resting on it (row 13, column 3), both at
// 12; J stands in the row above at 13, touching D only once D is at 13. Heights run from 10 to 14.
struct Board {
    std::deque<DragBlock> blocks;
    std::vector<DragBlock*> slots;
    DragBlock& Add(std::string name, int column, int row, int height) {
        DragBlock& b = blocks.emplace_back();
        b.name = std::move(name);
        b.originPositionID = {column, row};
        b.currentYId = b.anchoredYId = height;
        b.dragYId = b.oldDragYId = static_cast<float>(height);
        slots.push_back(&b);
        return b;
    }
    Board() {
        Add("B", 1, 11, 12);
        Add("D", 2, 12, 12);
        Add("J", 1, 13, 13);
        Add("U", 3, 13, 12);
    }
    DragBlock& operator[](const std::string& name) {
        for (DragBlock& b : blocks)
            if (b.name == name) return b;
        throw std::out_of_range(name);
    }
};

constexpr int kHighest = 14;

struct Case {
    const char* what;
    std::vector<float> pointer; ///< heights the pointer asks for, in turn (the first move sets the way)
    Names joined, dropped;      ///< over the whole drag, in order
    Names above, below;         ///< the groups at the release
    int released;
    int heightB, heightJ, heightU; ///< after the release (D is at `released`)
};

TEST(DragRules, CrossingsJoinDropClampAndRound) {
    const Case cases[] = {
        {"up a step: U is lifted, J joins at 13, B is dropped at the rest height",
         {12.5f, 13},
         {"J"},
         {"B"},
         {"J", "U"},
         {},
         13,
         12,
         13,
         13},
        {"up two and back: J joins at 13 and is dropped there on the way back",
         {13, 14, 12.2f},
         {"J"},
         {"B", "J"},
         {"U"},
         {},
         12,
         12,
         13,
         12},
        {"down a step: U stays at the rest height, B is pushed down",
         {11.5f, 11},
         {},
         {"U"},
         {},
         {"B"},
         11,
         11,
         13,
         12},
        {"far above the board: drawn at 14.25, settles at 14",
         {20},
         {"J"},
         {"B"},
         {"J", "U"},
         {},
         14,
         12,
         14,
         14},
        {"far below the board: drawn at 9.75, settles at 10", {-3}, {}, {"U"}, {}, {"B"}, 10, 10, 13, 12},
        {"a release at 12.5 settles on the even 12", {12.5f}, {}, {"B"}, {"U"}, {}, 12, 12, 13, 12},
        {"a release at 13.5 settles on the even 14", {13.5f}, {"J"}, {"B"}, {"J", "U"}, {}, 14, 12, 14, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board;
        DragBlock& d = board["D"];
        DragRules::Gather(board.slots, d);
        EXPECT_EQ(NamesOf(d.aboveNeighbors), Names{"U"});
        EXPECT_EQ(NamesOf(d.belowNeighbors), Names{"B"});
        // The first travel is a hair past the threshold, on the side the pointer goes.
        const float travel = c.pointer.front() > 12 ? 0.05f : -0.05f;
        d.oldDragYId = DragRules::StartingPreviousHeight(travel, 100, d.anchoredYId);
        DragRules::Crossing<DragBlock> crossing;
        Names joined, dropped;
        bool changed = false;
        for (float h : c.pointer) {
            DragRules::MoveTo(board.slots, d, h, kHighest, crossing);
            for (auto* b : crossing.joined)
                joined.push_back(b->name);
            for (auto* b : crossing.dropped)
                dropped.push_back(b->name);
            changed = changed || crossing.groupChanged;
            EXPECT_GE(d.dragYId, 9.75f);
            EXPECT_LE(d.dragYId, kHighest + 0.25f);
            for (DragBlock* b : d.aboveNeighbors)
                EXPECT_EQ(b->dragYId, d.dragYId) << b->name << " is drawn with the group";
        }
        EXPECT_EQ(joined, c.joined);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(changed, !c.joined.empty()) << "the match sound follows a change of the group's size";
        EXPECT_EQ(NamesOf(d.aboveNeighbors), c.above);
        EXPECT_EQ(NamesOf(d.belowNeighbors), c.below);
        EXPECT_EQ(DragRules::Release(d, true), c.released);
        EXPECT_EQ(d.currentYId, c.released);
        EXPECT_EQ(d.anchoredYId, c.released);
        EXPECT_EQ(board["B"].currentYId, c.heightB);
        EXPECT_EQ(board["J"].currentYId, c.heightJ);
        EXPECT_EQ(board["U"].currentYId, c.heightU);
        for (const DragBlock& b : board.blocks)
            EXPECT_EQ(b.anchoredYId, b.currentYId) << b.name << " rests where it stands";
    }
}

TEST(DragRules, APressWithoutADragSettlesOnlyThePressedBlock) {
    Board board;
    DragBlock& d = board["D"];
    // Groups left over from an earlier drag: U has been moved by another drag since.
    d.aboveNeighbors = {&board["U"]};
    board["U"].currentYId = board["U"].anchoredYId = 14;
    EXPECT_EQ(DragRules::Release(d, false), 12);
    EXPECT_TRUE(d.aboveNeighbors.empty());
    EXPECT_EQ(board["U"].currentYId, 14);
}

} // namespace
