#pragma once
// Where a block stands on the board. All lengths are board units (100 per world unit) in the board
// node's space; heights are height indices, on the same scale as row numbers (lowest row = 10).
#include <cstddef>

/// A position in board units.
struct BoardPoint {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

/// A block's column and row number (row index + 10).
struct GridPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

/// The four layout numbers a scene may override.
struct BoardLayout {
    float columnGap = 8.5f;     ///< downward slope per column
    float columeOffset = 22.5f; ///< rightward shift per row
    float offsetY = 56;         ///< stagger offset; also how deep occupants stand below their block's origin
    float rowOffset = 240;      ///< height of a row
};

namespace BoardGeometry {

inline constexpr int kFirstRowNumber = 10;
/// Drawn heights stay within this much of the lowest and highest heights while dragging.
inline constexpr float kDragOvershoot = 0.25f;

/// Height of one height step when the scene did not set one.
inline float UnitHeight(const BoardLayout& l) {
    return l.rowOffset - l.offsetY;
}
/// Vertical base of the layout, so that row 10 sits at height 2.
inline float TowerOffsetY(const BoardLayout& l) {
    return -10 * l.rowOffset + 2;
}
/// Highest height index of a board with this many rows.
inline int HighestY(std::size_t rows) {
    return static_cast<int>(rows) + 9;
}

/// Stagger and slope term of a block's rest y: blocks whose column and row share parity stand higher.
float PivotY(const BoardLayout& l, int column, int row);

/// Rest position of a block. `halfWidth` is half the width of its picture in world units.
BoardPoint RestPosition(const BoardLayout& l, float towerOffsetY, float unitHeight, float halfWidth,
                        int column, int row, int startYOffset);

/// y of a block drawn at height index `h` (fractional while dragging) given its rest y.
inline float YAtHeight(float restY, float h, int row, int startYOffset, float unitHeight) {
    return restY + (h - static_cast<float>(row) - static_cast<float>(startYOffset)) * unitHeight;
}

/// Where a block waits before it rises into place: its rest position lowered by (row - 7) rows.
BoardPoint EntryPosition(const BoardLayout& l, BoardPoint rest, int row);

/// Delay of a block's rise: 0.15 s per unit of entry order.
inline float EntryDelay(int entryOrder) {
    return 0.15f * static_cast<float>(entryOrder);
}
/// Entry order of block j of row index i: the top row rises first, and a row from its first block on.
inline int EntryOrder(std::size_t rows, std::size_t rowIndex, std::size_t j) {
    return static_cast<int>(rows - 1 - rowIndex + j);
}

/// Scale of the board node for blocks spanning [leastX, greatestX].
float ScaleRatio(float leastX, float greatestX);

/// Local position of the board node in its parent. The vertical term is not scaled.
BoardPoint BoardNodePosition(float scaleRatio, float leastX, float greatestX, float unitHeight,
                             std::size_t rows);

/// Local position of the castle base under the board, from the column of the first block of the first row.
BoardPoint CastlePosition(const BoardLayout& l, float towerOffsetY, int firstColumn);

/// Seconds from a full layout until the board accepts input.
inline float ReadySeconds(std::size_t blocks) {
    return static_cast<float>(blocks) * 0.125f + 0.9f;
}

/// Clamps a drawn height into the board: [9.75, highestY + 0.25].
float ClampDragHeight(float h, int highestY);

/// Nearest whole height; an exact half goes to the even neighbour (12.5 -> 12, 13.5 -> 14).
int RoundHalfToEven(float h);

/// Whole height below or at a drawn height (heights are positive, so this is the floor).
int HeightFloor(float h);

} // namespace BoardGeometry
