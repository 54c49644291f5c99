/*
 * Pins the board's placement arithmetic to worked numbers: where blocks rest and enter, how the
 * board is scaled and shifted, when blocks rise and how dragged heights settle. RestPosition's
 * result also feeds the height and entry checks.
 */
#include "game/board/BoardGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace BoardGeometry;

const BoardLayout kDefaults;

TEST(BoardGeometry, DefaultsGiveStepHeightAndBase) {
    EXPECT_FLOAT_EQ(UnitHeight(kDefaults), 184);
    EXPECT_FLOAT_EQ(TowerOffsetY(kDefaults), -2398);
    // Rows count from 10, so six rows end at 15.
    EXPECT_EQ(HighestY(6), 15);
}

TEST(BoardGeometry, RestPositionsFollowColumnRowParityAndOffset) {
    struct Case {
        int column, row, startYOffset;
        float x, y, z;
    };
    // Row index i stands at 240 i + 2; equal parity of column and row raises by 56; each column slopes down
    // 8.5; each row shifts right 22.5; each step of start offset raises by 184.
    const Case cases[] = {
        {0, 10, 0, 0, 58, 1100},
        {1, 10, 0, 150, -6.5f, 1100},
        {-1, 11, 0, -127.5f, 306.5f, 1200},
        {-2, 12, 0, -255, 482 + 17 + 56, 1300},
        {2, 11, 1, 322.5f, 242 - 17 + 184, 1200},
        {3, 12, -1, 495, 482 - 25.5f - 184, 1300},
    };
    // For column -1, row 11: x = -150 + 22.5 and y = 242 + 8.5 + 56. Both are odd, yet -1 % 2 is
    // -1 in C++, so the parity test must also hold for negative columns.
    for (const auto& c : cases) {
        auto p = RestPosition(kDefaults, TowerOffsetY(kDefaults), UnitHeight(kDefaults), 1.5f, c.column,
                              c.row, c.startYOffset);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.column << "," << c.row;
    }
}

TEST(BoardGeometry, HeightMovesOnlyYAndEntryIsLoweredByRowsAboveSeven) {
    auto rest = RestPosition(kDefaults, TowerOffsetY(kDefaults), 184, 1.5f, 1, 11, 1);
    // Row 11 with a start offset of 1 rests at height 12, so height 12 gives back rest.y and 13.5
    // lies 1.5 steps above it.
    EXPECT_FLOAT_EQ(YAtHeight(rest.y, 12, 11, 1, 184), rest.y);
    EXPECT_FLOAT_EQ(YAtHeight(rest.y, 13.5f, 11, 1, 184), rest.y + 1.5f * 184);
    EXPECT_FLOAT_EQ(YAtHeight(rest.y, 9.75f, 11, 1, 184), rest.y - 2.25f * 184);
    auto entry = EntryPosition(kDefaults, rest, 12);
    // Row 12 is 5 above 7, which lowers the entry by 5 * 240 = 1200.
    EXPECT_FLOAT_EQ(entry.y, rest.y - 5 * 240);
    EXPECT_FLOAT_EQ(entry.x, rest.x);
    EXPECT_FLOAT_EQ(entry.z, rest.z);
}

TEST(BoardGeometry, BoardScaleAndPlacement) {
    EXPECT_FLOAT_EQ(ScaleRatio(150, 150), 1.5f) << "one column: 1200 / 300 capped at 1.5";
    EXPECT_NEAR(ScaleRatio(-750, 750), 0.6667f, 1e-4f) << "1500 wide: 1200 / 1800";
    EXPECT_FLOAT_EQ(ScaleRatio(0, 600), 1200.0f / 900);

    auto three = BoardNodePosition(0.8f, -150, 450, 184, 3);
    // The middle of -150 and 450 is 150; scaled and negated, it shifts the board by -120 to centre
    // it.
    EXPECT_FLOAT_EQ(three.x, -0.8f * 150);
    EXPECT_FLOAT_EQ(three.y, -368) << "three rows lower the board by 2 steps, unscaled";
    EXPECT_FLOAT_EQ(BoardNodePosition(1.5f, 0, 0, 184, 1).y, 0);
}

TEST(BoardGeometry, CastleSitsUnderTheFirstBlock) {
    const float base = TowerOffsetY(kDefaults);
    EXPECT_EQ(CastlePosition(kDefaults, base, 1), (BoardPoint{0, base + 240 * 9.3f, 0}));
    EXPECT_EQ(CastlePosition(kDefaults, base, -1), (BoardPoint{0, base + 240 * 9.3f, 0}));
    // Even arguments, negative ones too, move the castle 150 right and 56 up.
    EXPECT_EQ(CastlePosition(kDefaults, base, 0), (BoardPoint{150, base + 56 + 240 * 9.3f, 0}));
    EXPECT_EQ(CastlePosition(kDefaults, base, -2), (BoardPoint{150, base + 56 + 240 * 9.3f, 0}));
}

TEST(BoardGeometry, RiseOrderAndReadyTime) {
    // Three rows of two: the top row rises first, a row from its first block on.
    EXPECT_EQ(EntryOrder(3, 2, 0), 0);
    EXPECT_EQ(EntryOrder(3, 2, 1), 1);
    // Four blocks lie above this one, yet its order is 2: rows overlap instead of waiting for each
    // other.
    EXPECT_EQ(EntryOrder(3, 0, 0), 2);
    EXPECT_EQ(EntryOrder(3, 0, 1), 3);
    EXPECT_FLOAT_EQ(EntryDelay(3), 0.45f);
    // 12 * 0.125 + 0.9 = 2.4.
    EXPECT_FLOAT_EQ(ReadySeconds(12), 2.4f);
    EXPECT_FLOAT_EQ(ReadySeconds(40), 5.9f);
}

TEST(BoardGeometry, DragHeightsClampAndReleaseRoundsHalvesToEven) {
    struct Clamp {
        float h;
        int highest;
        float drawn;
    };
    // The drawn height stays within 9.75 and highest + 0.25, a quarter step past the end rows, so
    // rounding it still settles on a row of the board.
    for (auto c : {Clamp{20, 15, 15.25f}, Clamp{15.1f, 15, 15.1f}, Clamp{3, 15, 9.75f}, Clamp{9.8f, 12, 9.8f},
                   Clamp{12, 12, 12}})
        EXPECT_FLOAT_EQ(ClampDragHeight(c.h, c.highest), c.drawn) << c.h;

    struct Round {
        float h;
        int settled;
    };
    for (auto c : {Round{12.5f, 12}, Round{13.5f, 14}, Round{12.49f, 12}, Round{12.51f, 13}, Round{9.75f, 10},
                   Round{15.25f, 15}, Round{10.5f, 10}, Round{11.5f, 12}, Round{11, 11}})
        EXPECT_EQ(RoundHalfToEven(c.h), c.settled) << c.h;

    EXPECT_EQ(HeightFloor(12.99f), 12);
    // The floor can fall to 9, below the lowest row, where rounding gives 10.
    EXPECT_EQ(HeightFloor(9.75f), 9);
}

} // namespace
